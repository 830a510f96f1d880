#include "Doc.h"
#include "Base.h"
#include "../core/Base.h"
#include <QString>
#include "moc_fine.cpp"
// #include "frmMDI.h"
