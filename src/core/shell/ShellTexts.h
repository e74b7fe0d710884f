#pragma once

#include "core/text/TextNames.h"

// The texts of configuration management are named with all the others in core/text/TextNames.h;
// `ShellText::` is the older name of the same set.
namespace tessaro {
namespace ShellText = Text;
}
