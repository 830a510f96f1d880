#include "frmMDI.h"
#include "../documents/Doc.h"
