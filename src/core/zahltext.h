#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

// Zahltexte im festen deutschen Format: Dezimalkomma, Punkt als Tausendertrenner.
// Das Format wird nie aus der Locale der Maschine genommen, damit gespeicherte Texte
// unter jeder Spracheinstellung gleich geschrieben und gelesen werden.
namespace Zahltext {

inline constexpr double Toleranz = 0.00001;

// Liest eine Fließkommazahl mit Dezimalkomma (kein Tausendertrenner erlaubt).
bool leseFloat(QStringView text, double &ergebnis);
// Wie leseFloat, aber nur endliche Zahlen im Bereich von double: "NAN", "INF" und "1e999" (das leseFloat
// unverändert ließe) sind unlesbar. Für Werte, aus denen gerechnet wird (Referenztabellen).
bool leseEndlicheZahl(QStringView text, double &ergebnis);
// Wie leseFloat, 0 wenn der Text keine Zahl ist.
double floatOder0(QStringView text);
// Entfernt zuerst alle Punkte (Tausendertrenner), dann wie floatOder0.
double floatFmtOder0(QStringView text);

// Zahl aus einer Zelle einer Importdatei (Schlagliste, Betriebsdatei, Durchschnittserträge, Mineraldünger):
// Dezimalkomma; ein Punkt gilt nur als Tausendertrenner vor genau drei Ziffern und nach einer ersten Gruppe
// von einer bis drei Ziffern ohne führende Null ("1.500,5", "12.345.678"). "1.5", "12.30", "1.5000" und
// "0.500" sind unlesbar, ebenso "NAN" und "INF": false, das Ergebnis bleibt unverändert.
bool leseImportZahl(QStringView text, double &ergebnis);
// Ganze Zahl aus einer Importzelle nach derselben Regel ("1.000" ist 1000); Nachkommastellen nur als Nullen.
bool leseImportGanzzahl(QStringView text, qint64 &ergebnis);

// Ganze Zahlen: optionales Vorzeichen und Ziffern, kein Dezimaltrenner.
bool leseInt64(QStringView text, qint64 &ergebnis);
int intOder0(QStringView text);
qint64 int64Oder0(QStringView text);
int intFmtOder0(QStringView text);

// Invariantes Format (Dezimalpunkt, Komma als Tausendertrenner), für Spaltenvorgaben.
double invariantOder0(QStringView text);

// "%.Nf" im deutschen Format: 12,50000000.
QString festkomma(double x, int nachkommastellen = 8);
// Allgemeines Format: höchstens 15 signifikante Stellen, ohne nachgestellte Nullen.
QString allgemein(double x);

// Gleichheit mit Toleranz; ein Vergleich mit NaN gilt als gleich.
bool gleich(double a, double b, double toleranz = Toleranz);

// Rundung kaufmännisch, halbe Werte von der Null weg.
qint64 runde(double x);

// Formatierung nach Art von Format-Mustern ("%.8f", "%.2n", "%.12d", "%s", "%5.1f ha", "%%").
// f: Festkomma, n: Festkomma mit Tausendertrennern, d: ganze Zahl (Genauigkeit = Mindestziffern),
// s: Text (Genauigkeit = höchstens so viele Zeichen), e: wissenschaftlich, g: allgemein, x: hexadezimal.
QString format(QStringView muster, const QVariantList &argumente);
inline QString format(QStringView muster, const QVariant &a) { return format(muster, QVariantList{a}); }

} // namespace Zahltext
