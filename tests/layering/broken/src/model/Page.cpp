// A model source that reaches up into the main window.
#include "shell/Main.h"
#include "shell/core/Strings.h"
