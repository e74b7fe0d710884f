#pragma once

#include "core/snmp/AccessEditor.h"
#include "ui/common/FamilyDialog.h"

class QPushButton;
class QTabWidget;

namespace tessaro {

class AccessGridModel;
class AccessGridView;
class DataMapView;
class AppState;
class Desktop;

// Step 3, "Set SNMP Access": the read and write tables of SNMP_Trap.xml on two pages. Every showing
// reloads the file; OK checks the enabled rows and writes the file whole, Cancel writes nothing.
class TFSNMP_Trap_Access : public FamilyDialog
{
    Q_OBJECT
public:
    TFSNMP_Trap_Access(AppState &app, Desktop &desktop, QWidget *parent = nullptr);
    ~TFSNMP_Trap_Access() override;

    void Set_Lang();
    void FormShow() override;
    void Hide_Columns();

    void Btn_OKClick();
    // Cancel, Escape and the close box: asks before edits made since the showing are thrown away.
    void reject() override;
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    void Grid_DblClickCell(AccessGridView *grid, int row, int col);
    bool SGA_KeyPress(AccessGridView *grid, int key);

    // The page shown now and its grid.
    AccessPage activePage() const;
    AccessGridView *activeGrid() const;
    const AccessEditor &editor() const { return m_editor; }

    QTabWidget *PageControl1;
    QWidget *TS_SNMP_Read, *TS_SNMP_Write;
    AccessGridView *ACG_SNMP_Read, *ACG_SNMP_Write;
    QPushButton *Btn_OK, *Btn_Cancel, *Btn_DelRow, *Btn_InsRow, *Btn_CopyRow, *Btn_PasteRow;
    QStringList Hint_SNMP_Read, Hint_SNMP_Write;

    // Working at scale: several selected rows, undo and redo, fill down, cells through the system
    // clipboard as tab-separated text, CSV out and in, and the data map of both arrays.
    void Btn_UndoClick();
    void Btn_RedoClick();
    void fillDown();
    void copyCells();
    void pasteCells();
    void Btn_ExportClick();
    void Btn_ImportClick();
    // The selected data rows of the grid (1-based, ascending); the current row when none is selected.
    QList<int> selectedRows(AccessGridView *grid) const;
    QPushButton *Btn_Undo, *Btn_Redo, *Btn_Export, *Btn_Import;
    QWidget *TS_Data_Map;
    DataMapView *Data_Map;

private:
    void setUpScale();
    void setLangScale();
    // After any change of the cells: the grids, the map and the undo buttons follow.
    void cellsChanged();
    // OK's question about rows of one table that share bits; false when the user says No.
    bool confirmOverlaps();
    AccessGridView *makeGrid(QWidget *page, const char *name, AccessPage which, QList<QColor> colours,
                             AccessGridModel *&model);
    AccessGridModel *modelOf(AccessPage page) const;
    AccessGridView *gridOf(AccessPage page) const;
    void refreshGrid(AccessPage page);
    // After a refused OK: the page, row and cell the message names, with the focus.
    void showFailedCell(const AccessFailure &failure);

    AppState &m_app;
    Desktop &m_desktop;
    AccessEditor m_editor;
    AccessGridModel *m_readModel = nullptr;
    AccessGridModel *m_writeModel = nullptr;
};

} // namespace tessaro
