#include "calc/k2o_mgo_versorgung.h"

#include "calc/versorgungsdatei.h"
#include "core/zahltext.h"

TK2O_MgO_Versorgung::TK2O_MgO_Versorgung(const QString &AFileName)
{
    const TVersorgungsDatei datei(AFileName);
    for (int z = 0; z < datei.Count(); ++z) {
        if (!datei.IstDatenzeile(z))
            continue;
        datei.MindestensSpalten(z, 9);
        TK2O_MgO_Versorgungszeile r;
        r.HumusGehalt_Von = datei.GanzeZahl(z, 0);
        r.Humusgehalt_Bis = datei.GanzeZahl(z, 1);
        r.BodenGruppe = datei.GanzeZahl(z, 3);
        r.ZielWert = datei.GanzeZahl(z, 4);
        r.Abschlag = datei.Zahl(z, 6);
        r.Zuschlag = datei.Zahl(z, 8);
        m_zeilen.push_back(r);
    }
    if (m_zeilen.empty())
        datei.KeineDatenzeilen();
}

double TK2O_MgO_Versorgung::RechneBedarfZuschlag(int BodenGruppe, double HumusGehalt, double MessWert, double Bedarf,
                                                 bool IstErsteHauptkultur) const
{
    // Bei überlappenden Bereichen gilt die erste Zeile der Datei.
    for (const TK2O_MgO_Versorgungszeile &zeile : m_zeilen) {
        if (!zeile.ZeilePasst(BodenGruppe, HumusGehalt))
            continue;
        double ergebnis;
        if (MessWert >= zeile.ZielWert) {
            const double x = (MessWert - zeile.ZielWert) * zeile.Abschlag;
            ergebnis = x < 100 ? Bedarf * x / 100 : Bedarf; // nie mehr als der ganze Bedarf
        } else {
            ergebnis = (MessWert - zeile.ZielWert) * zeile.Zuschlag;
        }
        if (ergebnis < 0 && !IstErsteHauptkultur)
            return 0;
        return ergebnis;
    }
    return 0;
}
