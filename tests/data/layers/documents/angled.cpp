#include <frmMDI.h>
