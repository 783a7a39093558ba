// The ground floor reaching up into the page model.
#include "core/Strings.h"
#include "model/Rules.h"
