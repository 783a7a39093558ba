// A model source that reaches up into the main window and sideways into the documents; the
// ground floor below it is allowed.
#include "shell/Main.h"
#include "document/PageDocument.h"
#include "core/Strings.h"
