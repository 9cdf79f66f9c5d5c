#pragma once

#include <QString>

class TFrucht;

// Anzeige des Nettobedarfs an P2O5, K2O und MgO. Ein negativer Nettobedarf ist ein Überschuss, den die
// Bedarfsdeckung auf die Folgekultur und ins nächste Jahr überträgt; gespeichert bleibt er negativ.
// Gezeigt wird er als "0 (Überschuss 23)", damit niemand "−23 kg K2O/ha" als Bedarf liest. Formulare,
// Berichte und die Befehlszeile lesen den Text von hier.
namespace Bedarfsanzeige {

// Überschuss in ganzen kg/ha (23 bei −23,4); 0, wenn der gerundete Bedarf nicht negativ ist.
int Ueberschuss(double netto);

// "0 (Überschuss 23)" bei einem Überschuss, sonst zahlText (der Bedarf im Zahlformat des Aufrufers).
QString Text(double netto, const QString &zahlText);
// Dasselbe mit dem Bedarf in ganzen kg/ha ("%.0f").
QString Text(double netto);

// Die gedruckte Herleitung des Nettobedarfs in ganzen kg/ha: Bruttobedarf, Zu- (+) oder Abschlag (−) nach
// der Gehaltsklasse, Abschlag der Erntereste (−) und das Ergebnis. Das Ergebnis ist der gerundete
// Nettobedarf, wie ihn Formulare und Befehlszeile zeigen (Ueberschuss() und Text() derselben Zahl); damit
// die Zeile aufgeht, trägt der Zu- oder Abschlag der Gehaltsklasse den Rundungsausgleich (höchstens 1 kg).
// Folgt der Nettobedarf nicht aus den drei Gliedern (eine Regel hat ihn gesetzt), bleiben sie einzeln gerundet.
struct THerleitung
{
    long long Brutto = 0;
    long long Gehaltsklasse = 0;
    long long Ernterest = 0;
    long long Ergebnis = 0;
};
THerleitung Herleitung(double brutto, double abschlagGehaltsklasse, double abschlagErnterest, double netto);

// Die Nettowerte, für die die Anzeige gilt (P_BEDARF_NETTO, K_BEDARF_NETTO, MG_BEDARF_NETTO).
bool GiltFuer(const QString &wertName);

} // namespace Bedarfsanzeige
