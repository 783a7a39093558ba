// A core source that reaches a widget through a header of its own.
#include "model/Rules.h"
