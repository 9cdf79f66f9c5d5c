#pragma once

#include <QString>
#include <QStringView>

// Steuerzeichen in Texten von außen (Importe, Sicherungen). Sie schneiden Texte in der Datenbank ab, und
// eine Sicherung mit ihnen ließe sich nicht zurückspielen; jeder Leser weist sie deshalb gleich ab.
namespace Steuerzeichen {

// Das erste Steuerzeichen in text (Unicode-Kategorie Cc: U+0000 bis U+001F und U+007F bis U+009F, also auch
// die C1-Zeichen, die Windows-1252 für 0x81, 0x8D, 0x8F, 0x90 und 0x9D liefert) als "U+XXXX"; leer, wenn
// keines darin ist. Der Tabulator ist erlaubt, CR und LF nur mit zeilenumbruchErlaubt.
QString Erstes(QStringView text, bool zeilenumbruchErlaubt = false);

} // namespace Steuerzeichen
