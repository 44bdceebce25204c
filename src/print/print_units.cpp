#include "print/print_units.h"
