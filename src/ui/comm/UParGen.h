#pragma once

#include "core/comm/CommSettings.h"
#include "core/comm/ParGenLayout.h"
#include "ui/common/FamilyDialog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QScrollArea;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tessaro {

class AppState;
class Desktop;
class PictureButton;
class TypedLimit;

// Step 2, "Set Communication": the open configuration's ParGen.xml in two sections, SNMP (Ethernet
// address, SNMP identity, version and SNMPv3 security) and Modbus Slave (serial line). Every showing
// reloads the file; OK checks the fields and rewrites the file whole; Cancel never writes.
class TFParGen : public FamilyDialog
{
    Q_OBJECT
public:
    TFParGen(AppState &app, Desktop &desktop, QWidget *parent = nullptr);

    void Set_Lang();
    void FormShow() override;
    // Applies the layout of the current selections and section states; the window resizes at once.
    void Move_GroupBoxs();
    void On_Change(QObject *sender);
    void On_Click(QObject *sender);
    void Btn_GB_Collapse(QToolButton *sender);
    void Btn_GB_Expande(QToolButton *sender);
    void Btn_OK_Click();
    void Btn_Cancel_Click();
    // The field a refusal of the check names (text number), or null; after a refused OK it gets the
    // focus with its text selected.
    QLineEdit *fieldOfRule(int textNo) const;
    void showFailedField(int textNo);
    void reject() override;

    // The values in the fields, and putting values into them.
    CommSettings settings() const;
    void showSettings(const CommSettings &settings);

    bool Is_Change = false;
    bool GB_PROFINET_Visible = true;
    bool GB_Modbus_Slave_Visible = true;

    QScrollArea *SB_Sections;
    QGroupBox *GB_PROFINET;
    QLabel *L_PROFINET_IP_Add, *L_PROFINET_Subnet_Mask;
    QLineEdit *E_IP1, *E_IP2, *E_IP3, *E_IP4;
    QLineEdit *E_SM1, *E_SM2, *E_SM3, *E_SM4;
    QCheckBox *CB_EN_GAT;
    QLineEdit *E_GAT1, *E_GAT2, *E_GAT3, *E_GAT4;
    QLabel *L_PROFINET_Name_Station, *L_SNMP_PROFINET_Contact, *L_SNMP_PROFINET_Location;
    QLineEdit *E_Profinet_Name_Station, *E_SNMP_PROFINET_Contact, *E_SNMP_PROFINET_Location;
    QLabel *L_PROFI_SNMP_Version, *L_PROFI_SNMP_User, *L_PROFI_SNMP_Secure_Lev, *L_PROFI_SNMP_Auth_Pass,
        *L_PROFI_SNMP_Auth_Mode, *L_PROFI_SNMP_Priv_Pass, *L_PROFI_SNMP_Priv_Mode;
    QComboBox *CB_PROFI_SNMP_Version, *CB_PROFI_SNMP_Secure_Lev, *CB_PROFI_SNMP_Auth_Mode,
        *CB_PROFI_SNMP_Priv_Mode;
    QLineEdit *E_PROFI_SNMP_User, *E_PROFI_SNMP_Auth_Pass, *E_PROFI_SNMP_Priv_Pass;
    QCheckBox *CB_PROFI_SNMP_Priv_Pass_Hex;
    // The "show" toggles inside the two secret fields.
    QAction *A_Show_Auth_Pass, *A_Show_Priv_Pass;
    QToolButton *Btn_PROFINET_Collapse, *Btn_PROFINET_Expande;

    QGroupBox *GB_Modbus_Slave;
    QLabel *L_ModSlave_Serial, *L_ModSlave_Baud, *L_ModSlave_Par, *L_ModSlave_IDDev;
    QComboBox *CB_Serial_Modbus_Slave, *CB_Baud_Modbus_Slave, *CB_Par_Modbus_Slave;
    QLineEdit *E_ID_Modbus_Slave;
    QCheckBox *CB_ModSlave_SwapBytes;
    QToolButton *Btn_Modbus_Slave_Collapse, *Btn_Modbus_Slave_Expande;

    PictureButton *Btn_OK, *Btn_Cancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ParGenLayoutState layoutState() const;
    void reportLoadError(const QString &error);

    AppState &m_app;
    Desktop &m_desktop;
    CommSettings m_loaded; // what the last showing loaded; keeps what the fields do not show
    bool m_loading = false;
    TypedLimit *m_privLimit;
    QList<QLineEdit *> m_octets;      // the twelve octet fields in dot-key order
    QList<QWidget *> m_snmpFixedRows; // the SNMP section's rows above the version row
    QList<QWidget *> m_modbusRows;
};

} // namespace tessaro
