#include "frmMDI.h"
