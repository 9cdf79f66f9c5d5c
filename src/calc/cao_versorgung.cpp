#include "calc/cao_versorgung.h"

#include "calc/versorgungsdatei.h"
#include "core/zahltext.h"

#include <algorithm>
#include <cmath>

namespace {

// pH-Wert × 10, zur nächsten ganzen Zahl gerundet (bei ,5 zur geraden). Werte weit außerhalb der Skala
// (und NaN) werden auf -1 bzw. 141 begrenzt, damit die Umwandlung in int nicht überläuft; die Suche
// nimmt dafür ohnehin die erste bzw. letzte Spalte.
int phStufe(double ph)
{
    const double stufe = std::nearbyint(ph * 10);
    if (!(stufe >= -1))
        return -1;
    return stufe > 141 ? 141 : int(stufe);
}

} // namespace

TCaO_Versorgung::TCaO_Versorgung(const QString &AFileName)
{
    const TVersorgungsDatei datei(AFileName);
    if (datei.Count() == 0 || datei.Text(0).isEmpty())
        datei.Formatfehler(0, QStringLiteral("Die Kopfzeile mit den pH-Werten fehlt."));

    // Kopfzeile: Spalte 3 niedrigster, letzte Spalte höchster pH-Wert. Leere Felder am Zeilenende
    // (ein ";" zu viel) zählen nicht als Spalte.
    QStringList kopf = datei.Felder(0);
    while (!kopf.isEmpty() && kopf.last().trimmed().isEmpty())
        kopf.removeLast();
    double phVon = 0, phBis = 0;
    if (kopf.size() < 4 || !Zahltext::leseFloat(kopf[3], phVon) || !Zahltext::leseFloat(kopf.last(), phBis))
        datei.Formatfehler(0, QStringLiteral("Die Kopfzeile enthält keine pH-Achse (ab Spalte 4 je 0,1 pH ein Wert)."));
    if (!(phVon >= 0 && phVon <= 14 && phBis >= 0 && phBis <= 14))
        datei.Formatfehler(0, QStringLiteral("Die pH-Achse muss zwischen 0 und 14 liegen (von %1 bis %2).")
                                  .arg(kopf[3], kopf.last()));
    pH_WertVon = phStufe(phVon);
    pH_WertBis = phStufe(phBis);
    if (pH_WertBis < pH_WertVon)
        datei.Formatfehler(0, QStringLiteral("Die pH-Achse ist verkehrt herum (von %1 bis %2).")
                                  .arg(kopf[3], kopf.last()));
    Anz_pH_Werte = pH_WertBis - pH_WertVon + 1;

    // Leerzeilen am Dateiende sind erlaubt, dazwischen sind sie ein Formatfehler.
    int letzte = datei.Count() - 1;
    while (letzte > 0 && datei.Text(letzte).trimmed().isEmpty())
        --letzte;
    for (int z = 1; z <= letzte; ++z) {
        if (datei.Text(z).trimmed().isEmpty())
            datei.Formatfehler(z, QStringLiteral("Leerzeile zwischen den Daten."));
        datei.MindestensSpalten(z, 3 + Anz_pH_Werte);
        TCaO_VersorgungsZeile r;
        r.BodenGruppe = Zahltext::intOder0(datei.Feld(z, 0));
        const QString humus = datei.Feld(z, 1);
        const qsizetype strich = humus.lastIndexOf(u'-');
        if (strich < 0) {
            r.HumusGehalt_Von = 0;
            r.Humusgehalt_Bis = Zahltext::intOder0(humus);
        } else {
            r.HumusGehalt_Von = Zahltext::intOder0(humus.left(strich));
            r.Humusgehalt_Bis = Zahltext::intOder0(humus.mid(strich + 1));
        }
        r.CaoWerte.reserve(size_t(Anz_pH_Werte));
        for (int i = 0; i < Anz_pH_Werte; ++i)
            r.CaoWerte.push_back(Zahltext::intOder0(datei.Feld(z, 3 + i)));
        m_zeilen.push_back(std::move(r));
    }
    if (m_zeilen.empty())
        datei.KeineDatenzeilen();
}

double TCaO_Versorgung::RechneCaoBedarf(int BodenGruppe, double HumusGehalt, double pHWert) const
{
    if (Anz_pH_Werte <= 0)
        return 0;
    const int index = std::clamp(phStufe(pHWert) - pH_WertVon, 0, Anz_pH_Werte - 1);
    for (const TCaO_VersorgungsZeile &zeile : m_zeilen)
        if (zeile.ZeilePasst(BodenGruppe, HumusGehalt))
            return zeile.CaoWerte[size_t(index)];
    return 0;
}
