#pragma once

#include <QIcon>
#include <QString>

// One of the program's own pictures (":/icons/<name>.png") together with its version of twice the size
// (<name>@2x.png). Qt looks for the larger one only when the screen is already of twice the density as the
// icon is made; added here whatever the screen, it keeps the picture sharp on such a screen and when a window
// moves to one. A null icon when the program has no picture of that name.
QIcon BundledIcon(const QString &name);
