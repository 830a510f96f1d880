#include "../app/frmMDI.h"
