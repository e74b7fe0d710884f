#pragma once

#include "core/snmp/AccessEditor.h"
#include "ui/common/FamilyDialog.h"

class QPushButton;
class QTabWidget;

namespace tessaro {

class AccessGridModel;
class AccessGridView;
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

private:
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
