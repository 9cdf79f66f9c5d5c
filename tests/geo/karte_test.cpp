// Feldgrenzen im Betriebsjahr: Import mit Vorschau und Zuordnung, Speichern, Sicherung, Jahreswechsel, Löschen
// eines Schlags, Nitratgebiet und Export.
#include "geotestdaten.h"

#include "backup/folgejahranlegen.h"
#include "backup/velmorasicherung.h"
#include "core/formatfehler.h"
#include "geo/grenzdatei.h"
#include "geo/kartenexport.h"
#include "geo/kartengeometrie.h"
#include "geo/kartenimport.h"
#include "geo/nitratgebiet.h"
#include "planning/schlagkennzahlen.h"
#include "storage/dbtesthilfe.h"
#include "storage/transaktion.h"
#include "testbetrieb.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using Geotest::TRechteck;
using namespace Testhilfe;

// Every load, row count and backup call in these tests uses this farm number and this year key.
constexpr qint64 BetNr = 4711;
constexpr int WJ = 20240701;

// SetUp saves a farm with four fields through the database and then reloads it into betrieb. Each
// test therefore starts from stored state, not from the objects that were built in memory.
class Karte : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
        auto b = std::make_unique<TBetrieb>();
        b->BetNR = BetNr;
        b->WJVon = WJ;
        b->BetName = QStringLiteral("Kartenhof");
        // Zuordnung über FLIK, über die Antragsnummer und über den Namen; der vierte Schlag bleibt ohne Grenze.
        schlag(*b, 1, QStringLiteral("Am Weg"), 2.0, QStringLiteral("DENILI0512345678"), QString());
        // Field 2 is called "Breite" while the file says "Große Breite", so it can only be matched
        // by the application number "2".
        schlag(*b, 2, QStringLiteral("Breite"), 5.0, QString(), QStringLiteral("2"));
        // Field 3 is stored with 0.30 ha, but its rectangle measures 0.25 ha. The preview test
        // relies on this difference.
        schlag(*b, 3, QStringLiteral("Ecke"), 0.30, QString(), QString());
        // "Hof" has no FLIK, no number and no matching name in the file, so it never receives a
        // boundary.
        schlag(*b, 4, QStringLiteral("Hof"), 1.0, QString(), QString());
        b->Schlaege.GetMaxID();
        // Creating the farm and saving every list of TBetrieb::Listen happen in one transaction.
        // Nothing is stored unless Commit is reached.
        TTransaktion t(dm->Verbindung());
        b->BetriebAnlegen(*dm);
        for (const TBetriebsjahrListenEintrag &l : TBetrieb::Listen())
            b->ListeSpeichern(*dm, l.Liste);
        t.Commit();
        betrieb = TBetrieb::BetriebLaden(*dm, BetNr, WJ);
        ASSERT_TRUE(betrieb);
    }

    static void schlag(TBetrieb &b, int id, const QString &name, double ha, const QString &flik, const QString &nr)
    {
        // An empty FLIK or application number leaves the field matchable only by the remaining
        // attributes.
        TSchlag *s = Testbetrieb::neuerSchlag(b, id);
        Testbetrieb::schlagWerte(*s, id, name, ha, 0);
        s->SetFLIK(flik);
        s->SetFlaechenAntragsNr(nr);
    }

    // Die Datei des Flächenantrags: drei bekannte Schläge und ein neuer.
    QString antragsdatei()
    {
        const QString pfad = Pfad(QStringLiteral("antrag.shp"));
        // The fourth rectangle (100 m × 100 m = 1 ha, FLIK …681, number 7) matches no existing
        // field and becomes a new one. The file is written in 25832, so no reprojection takes
        // place.
        Geotest::schreiben(pfad, "ESRI Shapefile",
                           {{550000, 5806000, 550100, 5806200, QStringLiteral("DENILI0512345678"), QStringLiteral("1"), QStringLiteral("Am Weg"), QStringLiteral("2,00")},
                            {550200, 5806000, 550450, 5806200, QStringLiteral("DENILI0512345679"), QStringLiteral("2"), QStringLiteral("Große Breite"), QStringLiteral("5,00")},
                            {551000, 5807000, 551050, 5807050, QStringLiteral("DENILI0512345680"), QStringLiteral("3"), QStringLiteral("Ecke"), QStringLiteral("0,25")},
                            {552000, 5808000, 552100, 5808100, QStringLiteral("DENILI0512345681"), QStringLiteral("7"), QStringLiteral("Neuland"), QStringLiteral("1,00")}},
                           25832);
        return pfad;
    }

    void importieren()
    {
        TKartenImport import(*betrieb, TGrenzDatei::Lesen(antragsdatei()));
        // A non-empty summary message is taken as proof that the import stored something.
        ASSERT_FALSE(import.Uebernehmen(*dm).isEmpty());
    }

    std::unique_ptr<TDM> dm;
    std::unique_ptr<TBetrieb> betrieb;
};

TEST_F(Karte, VorschauZeigtJedeAktionVorDemSpeichern)
{
    TKartenImport import(*betrieb, TGrenzDatei::Lesen(antragsdatei()));
    const std::vector<TImportVorschauZeile> v = import.Vorschau();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].Aktion, QStringLiteral("Grenze setzen"));
    EXPECT_EQ(v[0].Ziel, QStringLiteral("Am Weg"));
    EXPECT_EQ(v[0].Info, QStringLiteral("zugeordnet über FLIK"));
    EXPECT_FALSE(v[0].Hervorgehoben);
    EXPECT_EQ(v[1].Ziel, QStringLiteral("Breite"));
    EXPECT_EQ(v[1].Info, QStringLiteral("zugeordnet über Antragsnummer"));
    EXPECT_EQ(v[2].Ziel, QStringLiteral("Ecke"));
    EXPECT_EQ(v[2].Info, QStringLiteral("zugeordnet über Name"));
    // 0,25 ha Geometrie gegen 0,30 ha gespeichert: mehr als 2 % Abweichung.
    EXPECT_TRUE(v[2].Hervorgehoben);
    ASSERT_EQ(v[2].Hinweise.size(), 1);
    // The hint's percentage is (0.25 − 0.30) / 0.30 = −16.67 %, shown with one decimal and a
    // decimal comma.
    EXPECT_TRUE(v[2].Hinweise[0].contains(QStringLiteral("-16,7 %"))) << v[2].Hinweise[0].toStdString();
    EXPECT_EQ(v[3].Aktion, QStringLiteral("neuer Schlag"));
    // Vor dem Übernehmen ist nichts gespeichert.
    EXPECT_EQ(dm->AnzahlZeilen(QStringLiteral("SCHLAG_GRENZEN"), BetNr, WJ), 0);
    import.SetNeueAnlegen(false);
    // With new fields disabled, the fourth row is skipped, leaving the three boundaries for
    // existing fields as changes.
    EXPECT_EQ(import.Vorschau()[3].Aktion, QStringLiteral("ausgelassen"));
    EXPECT_EQ(import.AnzahlAenderungen(), 3);

    // Zwei Objekte für denselben Schlag: keines wird übernommen.
    TAttributZuordnung z = import.Zuordnung();
    // FLIK and SCHLAGNR are cleared, so matching relies only on the name, which now points to the
    // area column. The expected result is that nothing is applied.
    z.Anwenden(QStringLiteral("FLIK=,SCHLAGNR=,SCHLAGBEZ=FLAECHE"), import.Datei().Attribute);
    import.SetZuordnung(z);
    EXPECT_EQ(import.AnzahlAenderungen(), 0);
}

TEST_F(Karte, ImportSpeichertGrenzenUndNeueSchlaege)
{
    TKartenImport import(*betrieb, TGrenzDatei::Lesen(antragsdatei()));
    const QString meldung = import.Uebernehmen(*dm);
    EXPECT_EQ(meldung, QStringLiteral("4 Feldgrenzen übernommen, davon 1 für neue Schläge."));
    EXPECT_EQ(betrieb->SchlagGrenzen.Count(), 4);
    auto geladen = TBetrieb::BetriebLaden(*dm, BetNr, WJ);
    ASSERT_TRUE(geladen);
    ASSERT_EQ(geladen->Schlaege.Count(), 5);
    // The new field receives ID 5, the next ID after the four existing ones.
    const TSchlag *neu = geladen->Schlaege.GetSchlag(5, false);
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->Name(), QStringLiteral("Neuland"));
    EXPECT_EQ(neu->FLIK(), QStringLiteral("DENILI0512345681"));
    EXPECT_EQ(neu->FlaechenAntragsNr(), QStringLiteral("7"));
    // The new field's area is taken from the geometry, 100 m × 100 m = 1 ha.
    EXPECT_NEAR(neu->Flaeche(), 1.0, 1e-9);
    EXPECT_TRUE(geladen->BodenProben.GetBodenProbeFuerSchlag(5)) << "neuer Schlag bekommt seine Bodenprobe";
    const TSchlagGrenze *g = geladen->SchlagGrenzen.Grenze(2);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->EPSG(), 25832);
    EXPECT_NEAR(g->FlaecheGeometrie(), 5.0, 1e-6);
    EXPECT_NEAR(TKartenGeometrie::FlaecheHa(g->GeometrieWkbHex()), 5.0, 1e-6);
    // "Hof" has no object in the file, so it has no stored boundary.
    EXPECT_FALSE(geladen->SchlagGrenzen.Grenze(4));
    // Ein zweiter Import ersetzt nur noch.
    TKartenImport nochmal(*geladen, TGrenzDatei::Lesen(antragsdatei()));
    for (const TImportVorschauZeile &z : nochmal.Vorschau())
        EXPECT_EQ(z.Aktion, QStringLiteral("Grenze ersetzen"));
}

// Sicherung und Rücksicherung tragen die Grenze Spalte für Spalte; der Jahreswechsel kopiert sie; ein
// gelöschter Schlag nimmt seine Grenze mit.
TEST_F(Karte, SicherungJahreswechselUndLoeschen)
{
    importieren();
    const QString wkb = betrieb->SchlagGrenzen.Grenze(1)->GeometrieWkbHex();
    ASSERT_FALSE(wkb.isEmpty());

    TVelmoraSicherung sicherung(*dm);
    // The year is deleted after the backup, so the restore has to recreate every boundary row.
    const QString zip = sicherung.SicherungErstellen(BetNr, WJ, Pfad(QStringLiteral("sich")), false);
    dm->BetriebsJahrLoeschen(BetNr, WJ);
    EXPECT_EQ(dm->AnzahlZeilen(QStringLiteral("SCHLAG_GRENZEN"), BetNr, WJ), 0);
    TVelmoraSicherung ruecksicherung(*dm);
    // The callback accepts any header. An empty return value means the restore succeeded.
    EXPECT_EQ(ruecksicherung.SicherungEinlesen(zip, [](const TSicherungsHeader &) { return true; }), QString());
    auto zurueck = TBetrieb::BetriebLaden(*dm, BetNr, WJ);
    ASSERT_TRUE(zurueck);
    ASSERT_EQ(zurueck->SchlagGrenzen.Count(), 4);
    // The geometry is compared as the exact WKB hex string, not by area, so every byte must
    // survive backup and restore.
    EXPECT_EQ(zurueck->SchlagGrenzen.Grenze(1)->GeometrieWkbHex(), wkb);
    EXPECT_EQ(zurueck->SchlagGrenzen.Grenze(1)->EPSG(), 25832);

    const TFolgejahrAnlegen::TErgebnis e = TFolgejahrAnlegen::Ausfuehren(*dm, BetNr, WJ, nullptr);
    ASSERT_TRUE(e.Angelegt) << e.Meldung.toStdString();
    auto folge = TBetrieb::BetriebLaden(*dm, BetNr, e.WJVon);
    ASSERT_TRUE(folge);
    ASSERT_EQ(folge->SchlagGrenzen.Count(), 4);
    EXPECT_EQ(folge->SchlagGrenzen.Grenze(1)->GeometrieWkbHex(), wkb);
    // The copied boundary carries the key of the new year in WJVON, not the old one.
    EXPECT_EQ(folge->SchlagGrenzen.Grenze(1)->GetValueInt(QStringLiteral("WJVON")), e.WJVon);

    // Schlag 1 löschen wie das Schlagformular: Abgleich in der Kopie, dann Speichern.
    auto kopie = folge->CreateCopy();
    kopie->Schlagloeschen(*kopie->Schlaege.GetSchlag(1, false));
    kopie->GleicheSchlaegeUndDatenAb(*dm, true);
    auto danach = TBetrieb::BetriebLaden(*dm, BetNr, e.WJVon);
    EXPECT_EQ(danach->SchlagGrenzen.Count(), 3);
    EXPECT_FALSE(danach->SchlagGrenzen.Grenze(1));
    // Das alte Jahr behält seine Grenze.
    EXPECT_EQ(dm->AnzahlZeilen(QStringLiteral("SCHLAG_GRENZEN"), BetNr, WJ), 4);
}

// Anteile an der Kulisse: halb drin, ganz drin, nur an der Kante berührt; Vorschlag ab der Schwelle, Übernahme
// setzt die N-Kulisse.
TEST_F(Karte, NitratgebietAnteileUndVorschlag)
{
    importieren();
    // Gebiet: die rechte Hälfte von "Am Weg" (550050–550100), ganz "Breite" (550200–550450) und eine Fläche,
    // die "Ecke" (551000–551050) nur an der Kante x = 551000 berührt.
    const QString pfad = Pfad(QStringLiteral("rot.geojson"));
    // Written in 4326, so the area shares are computed after reprojecting back to UTM. The first
    // rectangle covers x 550050–550100 of "Am Weg", 50 m × 200 m = 1 ha of 2 ha, giving a share of
    // 0.5.
    Geotest::schreiben(pfad, "GeoJSON",
                       {{550050, 5805900, 550150, 5806300, {}, {}, {}, {}},
                        {550190, 5805990, 550460, 5806210, {}, {}, {}, {}},
                        {550900, 5807000, 551000, 5807050, {}, {}, {}, {}}},
                       4326);
    TNitratgebiet gebiet(*betrieb, pfad);
    // There is one share for each field with a boundary: fields 1, 2, 3 and the new field 5. "Hof"
    // is listed separately.
    ASSERT_EQ(gebiet.Anteile().size(), 4u);
    EXPECT_EQ(gebiet.OhneGrenze(), QStringList{QStringLiteral("Hof")});
    // Reads the share afresh on each call, so values after SetSchwelle reflect the new threshold.
    const auto anteil = [&](int id) {
        for (const TNitratAnteil &a : gebiet.Anteile())
            if (a.SchlagID == id)
                return a;
        return TNitratAnteil{};
    };
    EXPECT_NEAR(anteil(1).Anteil(), 0.5, 0.002);
    EXPECT_NEAR(anteil(2).Anteil(), 1.0, 0.001);
    EXPECT_NEAR(anteil(3).ImGebietHa, 0.0, 0.0001);
    // The new field 5 lies at x 552000 and is far from every area.
    EXPECT_NEAR(anteil(5).ImGebietHa, 0.0, 0.0001);
    EXPECT_TRUE(anteil(1).Vorschlag);
    EXPECT_TRUE(anteil(2).Vorschlag);
    EXPECT_FALSE(anteil(3).Vorschlag);
    // The threshold is in hectares: field 1 has 1 ha inside the area, which is below 1.5, so it is
    // no longer suggested.
    gebiet.SetSchwelle(1.5);
    EXPECT_FALSE(anteil(1).Vorschlag) << "1 ha im Gebiet liegt unter 1,5 ha";
    gebiet.SetSchwelle(0.1);
    // At 0.1 ha, fields 1 and 2 are suggested; fields 3 and 5 have 0 ha inside the area.
    EXPECT_EQ(gebiet.AnzahlNeu(), 2);

    // Nichts geändert, bis übernommen wird.
    EXPECT_FALSE(TBetrieb::BetriebLaden(*dm, BetNr, WJ)->Schlaege.GetSchlag(1, false)->N_Rot());
    // The shares passed in are those computed with the 0.1 ha threshold.
    EXPECT_FALSE(TNitratgebiet::Uebernehmen(*dm, *betrieb, gebiet.Anteile(), nullptr).isEmpty());
    auto geladen = TBetrieb::BetriebLaden(*dm, BetNr, WJ);
    EXPECT_TRUE(geladen->Schlaege.GetSchlag(1, false)->N_Rot());
    EXPECT_TRUE(geladen->Schlaege.GetSchlag(2, false)->N_Rot());
    EXPECT_FALSE(geladen->Schlaege.GetSchlag(3, false)->N_Rot());
    // Besides the database, the farm held in memory is updated as well.
    EXPECT_TRUE(betrieb->Schlaege.GetSchlag(1, false)->N_Rot());
}

// Der Export trägt die Zahlen aus derselben Quelle wie Karte und Druck.
TEST_F(Karte, ExportGeoJsonUndGeoPackage)
{
    importieren();
    Testbetrieb::TNetto netto;
    netto.n = 180;
    netto.p = 60;
    netto.k = 90;
    // Gives field 1 a crop with net 180 N, 60 P and 90 K. The export must carry the same values as
    // the computed key figures.
    Testbetrieb::kultur(*betrieb, 1, 1, 1, QStringLiteral("Winterweizen"), QStringLiteral("AB"), netto, false, 80.0, true);
    const std::vector<TSchlagKennzahl> kennzahlen = TSchlagKennzahlen::Berechnen(*betrieb);
    const TSchlagKennzahl *k1 = nullptr;
    for (const TSchlagKennzahl &k : kennzahlen)
        if (k.SchlagID == 1)
            k1 = &k;
    ASSERT_TRUE(k1);
    EXPECT_EQ(k1->Kultur, QStringLiteral("Winterweizen"));
    EXPECT_NEAR(k1->NRestPlanung, 180, 0.01);
    EXPECT_NEAR(k1->P2O5, 60, 0.01);

    for (const char *endung : {"geojson", "gpkg"}) {
        const QString pfad = Pfad(QStringLiteral("karte.") + QString::fromLatin1(endung));
        // The count returned is the number of features written, one per field with a boundary.
        EXPECT_EQ(TKartenExport::Schreiben(*betrieb, pfad), 4);
        GDALDatasetUniquePtr ds(GDALDataset::Open(QFile::encodeName(pfad).constData(), GDAL_OF_VECTOR));
        ASSERT_TRUE(ds) << endung;
        OGRLayer *l = ds->GetLayer(0);
        ASSERT_EQ(l->GetFeatureCount(), 4);
        OGRFeatureUniquePtr f(l->GetNextFeature());
        EXPECT_STREQ(f->GetFieldAsString("NAME"), "Am Weg");
        EXPECT_STREQ(f->GetFieldAsString("KULTUR"), "Winterweizen");
        EXPECT_NEAR(f->GetFieldAsDouble("N_REST_PLAN"), 180, 0.01);
        EXPECT_NEAR(f->GetFieldAsDouble("P2O5"), 60, 0.01);
        EXPECT_NEAR(f->GetFieldAsDouble("K2O"), 90, 0.01);
        // Wieder eingelesen: dieselbe Fläche.
        const TGrenzDatei d = TGrenzDatei::Lesen(pfad);
        EXPECT_NEAR(d.Objekte[0].FlaecheHa, 2.0, 0.002) << endung;
    }
    // An extension with no vector format assigned is rejected with TFormatFehler.
    EXPECT_THROW(TKartenExport::Schreiben(*betrieb, Pfad(QStringLiteral("karte.txt"))), TFormatFehler);
}

} // namespace
