// The program's bitmap-style fonts: a face at a pixel height, never antialiased and without
// kerning, so that texts keep the widths the windows were laid out for.
#pragma once

#include <QFont>
#include <QString>

QFont MakePixelFont(const QString& face, int pixels, int weight = 400);
