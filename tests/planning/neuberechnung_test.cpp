// Neuberechnung eines gespeicherten Betriebsjahrs: Bedarf, Deckung aus Planung und Dokumentation, Speichern.
#include "storage/dbtesthilfe.h"

#include "testbetrieb.h"
#include "planning/betriebsneuberechnung.h"
#include "planning/duengerdeckung.h"
#include "planning/zuteilungspflege.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/nachschlagedatei.h"

using namespace Planungstest;
using namespace Testhilfe;
using D = TDuengerDeckung;

namespace {

class Neuberechnung : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
        auto b = Beispielbetrieb();
        // Katalogwerte und Standardertrag, wie die Kulturauswahl sie einträgt
        const TKulturNachSchlageListe katalog(TNachschlageDatei::Kulturen(), QStringLiteral("2024"));
        for (TFrucht *f : b->Fruechte) {
            const QString name = f->FruchtName();
            const int zeile = katalog.GetZeile(f->FruchtNr());
            ASSERT_GE(zeile, 0) << f->FruchtNr();
            katalog.NachSchlageWerteLaden(zeile, *f);
            f->SetValue(QStringLiteral("FRUCHTNAME"), name, u'S');
            f->SetErntemenge(f->ErtragStd());
        }
        b->BetriebAnlegen(*dm);
        b->SchlaegeSpeichern(*dm);
        b->BodenuntersuchungSpeichern(*dm);
        b->FruechteSpeichern(*dm);
        b->MinDungZuteilungSpeichern(*dm);
        gabe(*b, b->DokuOrgDungZuteilung, Nord, 1, 1, 10, 20250312);
        TZuteilungsPflege::OrgDungSpeichern(*b, *dm);
    }

    double spalte(const QString &name, int schlag, int frucht)
    {
        QSqlQuery q(dm->Verbindung());
        q.prepare(QStringLiteral("select %1 from FRUCHTFOLGE where BETRIEBSNUMMER = '4711' and SCHLAG_ID = ? and FRUCHT_ID = ?")
                      .arg(name));
        q.addBindValue(schlag);
        q.addBindValue(frucht);
        if (!q.exec() || !q.next()) {
            ADD_FAILURE() << name.toStdString();
            return 0;
        }
        return q.value(0).toDouble();
    }

    std::unique_ptr<TDM> dm;
};

} // namespace

// Nach dem Laden: Bedarf aus dem Katalog, Restbedarf der Dokumentation auf den Kulturen, Überträge der
// Planung und der Dokumentation in FRUCHTFOLGE.
TEST_F(Neuberechnung, BedarfUndDeckungNachDemLaden)
{
    auto b = TBetrieb::BetriebLaden(*dm, 4711, 20240701);
    ASSERT_NE(b, nullptr);
    TBetriebsNeuberechnung berechnung;
    b->RechneBedarfswerteNeu(*dm, berechnung);

    const TFrucht *ww = b->Fruechte.GetFrucht(Nord, 1);
    const double netto = ww->GetValueExt(QStringLiteral("N_BEDARF_NETTO"));
    EXPECT_GT(netto, 100);
    EXPECT_TRUE(ww->IstErsteHauptFrucht());
    // Dokumentiert sind 10 m³/ha Gülle: 24 kg wirksamer N; die Planung (48 kg) ist überschrieben.
    EXPECT_NEAR(D::Rest(*ww, D::N), netto - 24, 1e-6);
    EXPECT_NEAR(spalte(QStringLiteral("N_BEDARF_NETTO"), Nord, 1), netto, 1e-6);

    // Südacker: der P2O5-Überschuss der Planung (2 dt DAP) steht in den Übertragsspalten der Planung.
    const TFrucht *weizenSued = b->Fruechte.GetFrucht(Sued, 1);
    D::BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(*b, ZuteilungsModus::OrgPlanung);
    const double pRestPlanung = D::Rest(*weizenSued, D::P);
    ASSERT_LT(pRestPlanung, 0);
    EXPECT_NEAR(spalte(QStringLiteral("SALDO_VORKULTUR_P2O5"), Sued, 2), pRestPlanung, 1e-6);
    EXPECT_NEAR(spalte(QStringLiteral("SALDO_VORKULTUR_DOKU_P2O5"), Sued, 2), 0, 1e-9);
}
