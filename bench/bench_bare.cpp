// The bare process that tessaro-cli is measured against: a QCoreApplication that does nothing.
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    return 0;
}
