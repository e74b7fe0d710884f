#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace tessaro {

// One operation of the updater job: a file written to one region of the device's memory, with the
// commands around it.
struct JobOperation
{
    bool protectionEnabled = true; // unlock with the protection code before writing
    bool goToBootBefore = false;   // ask the application (Application_Port) for the boot loader first
    bool goToAppBefore = false;    // restart the application before the operation
    QString ipAddress;             // already resolved: IP_Address_Dev when the element is empty
    quint16 port = 0;
    quint16 portSec = 0;
    bool eraseMemory = false;
    QString fileName;
    quint32 startAddress = 0;
    int memoryType = 0;
    int bankType = 0;
    bool readBack = false;
    bool writeCss = false;
    quint32 addressCss = 0;
    quint8 commandCss = 0;
    bool writeInternalData = false;
    quint32 widAddress = 0;
    quint8 widCommand = 0;
    QByteArray widData;
    bool goToAppAfter = false;
};

// Ethernet_Update.xml as the updater needs it.
struct UpdateJob
{
    QString title;
    // The folder of the job file: every file the job names must lie inside it (the configurator's
    // jobs name files in MASTER and PROJECTS beside the job), so a job cannot send any other file.
    QString folder;
    QString deviceAddress; // dotted IPv4, blanks around the numbers removed
    quint16 applicationPort = 0;
    quint16 bootPort = 0;
    quint16 bootPortSec = 0;
    quint32 addressProtection = 0;
    quint32 protection = 0;
    QList<JobOperation> operations;
};

// Reads a job; every element the updater uses must be present and hold a value of its kind. The error
// says what is wrong with the file, naming the element.
using JobRead = Result<UpdateJob>;
JobRead readUpdateJob(const QByteArray &bytes);
JobRead loadUpdateJob(const QString &path);

// A dotted IPv4 address with blanks allowed around each number ("192. 168.1.5 "): the address in
// its plain form, or an empty text when it is not one.
QString normaliseIpv4(const QString &text);

// The bytes of every file the job names, read before anything is sent, in operation order. A file
// whose real path (links resolved) lies outside the job's folder is refused; the error names the
// first file that is missing, outside the folder, unreadable, empty or too large.
using JobFiles = Result<QList<QByteArray>>;
inline constexpr qint64 MaxOperationFileSize = 16 * 1024 * 1024;
JobFiles readJobFiles(const UpdateJob &job);

} // namespace tessaro
