#include "calc/p_versorgung.h"

#include "calc/versorgungsdatei.h"
#include "core/zahltext.h"
#include "farm/frucht.h"

#include <cmath>

bool TP_VersorgungsZeile::ZeilePasst(double HumusGehalt, double P2O5MessWert) const
{
    return HumusgehaltVon <= HumusGehalt && HumusGehalt < HumusgehaltBis && P2O5Von <= P2O5MessWert
        && (P2O5MessWert < P2O5Bis || std::fabs(P2O5Bis) < Zahltext::Toleranz);
}

TP_Versorgung::TP_Versorgung(const QString &AFileName)
{
    const TVersorgungsDatei datei(AFileName);
    for (int z = 0; z < datei.Count(); ++z) {
        if (!datei.IstDatenzeile(z))
            continue; // Kopf-, Kommentar- und Leerzeilen
        datei.MindestensSpalten(z, 11);
        auto zahl = [&](int spalte) { return datei.Zahl(z, spalte); };
        TP_VersorgungsZeile r;
        r.HumusgehaltVon = datei.GanzeZahl(z, 0);
        r.HumusgehaltBis = datei.GanzeZahl(z, 1);
        r.P2O5Von = zahl(4);
        r.P2O5Bis = zahl(5);
        r.BasiswertAcker = zahl(6);
        r.FaktorAcker = zahl(7);
        r.BasiswertGruenland = zahl(8);
        r.FaktorGruenLand = zahl(9);
        r.FaktorErtrag = zahl(10);
        r.Gehaltsklasse = datei.Feld(z, 2).trimmed();
        m_zeilen.push_back(r);
    }
    if (m_zeilen.empty())
        datei.KeineDatenzeilen();
}

double TP_Versorgung::RechneP2O5Zu_Abschlag(double HumusGehalt, double P2O5Messwert, const TFrucht &AKultur) const
{
    return RechneP2O5Zu_Abschlag(HumusGehalt, P2O5Messwert, AKultur.IstGruenland(), AKultur.P_Bedarf(),
                                 AKultur.IstErsteHauptFrucht());
}

double TP_Versorgung::RechneP2O5Zu_Abschlag(double HumusGehalt, double P2O5Messwert, bool IstGruenland,
                                            double P_Bedarf, bool IstErsteHauptfrucht) const
{
    const TP_VersorgungsZeile *zeile = passendeZeile(HumusGehalt, P2O5Messwert);
    if (!zeile)
        return 0;

    const bool gruenland = IstGruenland;
    const double basis = gruenland ? zeile->BasiswertGruenland : zeile->BasiswertAcker;
    const double faktor = gruenland ? zeile->FaktorGruenLand : zeile->FaktorAcker;
    const double v = basis + faktor * ((P2O5Messwert - zeile->P2O5Von) * 10);

    double ergebnis;
    if (zeile->FaktorErtrag == 0)
        ergebnis = -v; // absoluter Zuschlag
    else
        ergebnis = v * P_Bedarf / 100;
    if (ergebnis < 0 && !IstErsteHauptfrucht)
        return 0;
    return ergebnis;
}

const TP_VersorgungsZeile *TP_Versorgung::passendeZeile(double HumusGehalt, double P2O5Messwert) const
{
    for (auto it = m_zeilen.rbegin(); it != m_zeilen.rend(); ++it)
        if (it->ZeilePasst(HumusGehalt, P2O5Messwert))
            return &*it;
    return nullptr;
}

QString TP_Versorgung::Gehaltsklasse(double HumusGehalt, double P2O5Messwert) const
{
    const TP_VersorgungsZeile *zeile = passendeZeile(HumusGehalt, P2O5Messwert);
    return zeile ? zeile->Gehaltsklasse : QString();
}
