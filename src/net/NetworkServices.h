#pragma once

#include "core/common/NetServices.h"

namespace tessaro {

// The network library's services: the ICMP echo, the device link and the HTTP text fetch. Programs
// and tests that link the library give them to useNetServices; the configurator opens the library.
NetServices &networkServices();

// Asks for a short text over HTTP(S); see NetServices::fetchText.
void fetchText(const TextRequest &request, QObject *context, TextAnswer done);

} // namespace tessaro
