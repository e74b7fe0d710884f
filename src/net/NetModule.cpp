// The entry point of the network library as the configurator opens it: the one symbol it exports.
#include "net/NetworkServices.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void *tessaro_net_services(int interfaceVersion)
{
    // A library built with another interface is refused rather than called wrongly.
    return interfaceVersion == tessaro::kNetServicesInterface
               ? static_cast<tessaro::NetServices *>(&tessaro::networkServices())
               : nullptr;
}
