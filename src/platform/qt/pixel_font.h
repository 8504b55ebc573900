// The program's bitmap-style fonts: a face at a pixel height, never antialiased and without
// kerning, so that texts keep the widths the windows were laid out for. The IPA faces hold
// every character of CP932, which all the program's texts are (all but "∑"), so no other font
// is merged in: finding the candidates for that costs a search of every installed font per face.
#pragma once

#include <QFont>
#include <QString>

QFont MakePixelFont(const QString& face, int pixels, int weight = 400);
