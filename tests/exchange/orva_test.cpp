// ORVA-XML: Formate und Regeln als Tabellen, Dokument des Beispielbetriebs gelesen mit QXmlStreamReader.
#include "exchange/orva.h"
#include "storage/dbtesthilfe.h"
#include "testbetrieb.h"

#include <QLocale>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Planungstest;

TEST(ORVARegeln, VersionFormateUndRundung)
{
    // Each year from 2022 to 2026 has its own version string, and an unlisted year such as 2027
    // gets the same string as 2022.
    for (const auto &[jahr, version] : {std::pair{2022, "Lomi2.2"}, std::pair{2023, "Lomi2.3"}, std::pair{2024, "Lomi2.4"},
                                        std::pair{2025, "Lomi2.5"}, std::pair{2026, "Lomi2.6"}, std::pair{2027, "Lomi2.2"}})
        EXPECT_EQ(TBasisORVA::Version(jahr), QString::fromUtf8(version)) << jahr;

    // Unter deutschem Gebietsschema: Punkt, keine Tausender, deutscher Monat auch auf englischem System.
    const QLocale vorher;
    // The previous default locale is saved first and restored afterwards, so later tests are not
    // affected.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TBasisORVA::FmtFloat(12.5), QStringLiteral("12.500000"));
    EXPECT_EQ(TBasisORVA::FmtFloat(12345.5), QStringLiteral("12345.500000"));
    // FmtFloat always writes six decimals with a dot and no grouping, and -0.0 loses its minus
    // sign.
    EXPECT_EQ(TBasisORVA::FmtFloat(-0.0), QStringLiteral("0.000000"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Month names stay German and upper case even with an English default locale.
    EXPECT_EQ(TBasisORVA::MonatsName(7), QStringLiteral("JULI"));
    EXPECT_EQ(TBasisORVA::MonatsName(3), QStringLiteral("MÄRZ"));
    QLocale::setDefault(vorher);

    // fmtDatum turns a yyyymmdd integer into ISO form.
    EXPECT_EQ(TBasisORVA::fmtDatum(20250312), QStringLiteral("2025-03-12"));
    // Animal counts round halves to the even neighbour (2.5 to 2, 3.5 to 4, 0.5 to 0), while other
    // values round to the nearest integer.
    for (const auto &[anzahl, ganz] : {std::pair{2.5, 2}, std::pair{3.5, 4}, std::pair{2.4, 2}, std::pair{2.6, 3}, std::pair{0.5, 0}})
        EXPECT_EQ(TBasisORVA::TierAnzahl(anzahl), ganz) << anzahl;
}

TEST(ORVARegeln, FlikAntragsnummerRestriktionAussaat)
{
    // A valid FLIK needs a "DE" or "DEBE" prefix in any case, followed by ten digits; "DE12345" is
    // too short and digits without a prefix fail.
    for (const auto &[flik, gut] : {std::pair{"de0123456789", true}, std::pair{"DEBE0123456789", true}, std::pair{"DE12345", false},
                                    std::pair{"0123456789", false}, std::pair{"", false}})
        EXPECT_EQ(TORVA::FLIKGueltig(QString::fromUtf8(flik)), gut) << flik;
    // An application number must consist of digits only, and leading zeros are allowed.
    for (const auto &[nr, gut] : {std::pair{"12.1", false}, std::pair{"0012", true}, std::pair{"7", true}, std::pair{"7a", false}})
        EXPECT_EQ(TORVA::AntragsNrGueltig(QString::fromUtf8(nr)), gut) << nr;

    struct R
    {
        double n;
        bool in170;
        bool mit;
    };
    // With n of 0 the result follows in170, 120 gives true, and 170 gives false. 170.000001 also
    // gives false, so a value this close to 170 counts as 170.
    for (const R &r : {R{170, true, false}, R{0, false, false}, R{0, true, true}, R{120, false, true}, R{170.000001, true, false}})
        EXPECT_EQ(TORVA::MitNRestriktion(r.n, r.in170), r.mit) << r.n << ' ' << r.in170;

    struct A
    {
        int nr;
        const char *datum;
        const char *termin;
    };
    // A date on the cutoff day counts as "bis" and a later one as "nach"; culture 25 uses 01.10.
    // and culture 1 uses 15.09. An empty or year-only date also counts as "bis".
    for (const A &a : {A{25, "20251002", "nach 01.10."}, A{25, "20251001", "bis 01.10."}, A{142, "", "bis 01.10."},
                       A{1, "20250916", "nach 15.09."}, A{1, "20250915", "bis 15.09."}, A{1, "2025", "bis 15.09."}})
        EXPECT_EQ(TORVA::GetAussaattermin(a.nr, QString::fromUtf8(a.datum)), QString::fromUtf8(a.termin)) << a.nr << a.datum;

    struct K
    {
        const char *art;
        int index;
        bool herbst;
        const char *klasse;
        const char *lfd;
    };
    // Index -1 selects a previous-crop class by area type, and index 0 gives the first crop or
    // grassland. Index 1 gives the second crop, or the autumn-sowing class when herbst is set.
    // Only the three arable crop classes get running numbers 3 to 5; every other class and an
    // unknown type give "-1".
    for (const K &k : {K{"AB", -1, false, "VORFRUCHT-ACKERBAU", "-1"}, K{"Ac", 0, true, "ERSTEFRUCHT", "3"},
                       K{"AB", 1, false, "ZWEITEFRUCHT", "4"}, K{"AB", 1, true, "HERBSTANSAAT", "5"},
                       K{"GL", 0, false, "GRUENLAND", "-1"}, K{"GM", -1, false, "VORFRUCHT-GARTENBAU", "-1"},
                       K{"Nicht gefunden für Kultur 999", 0, false, "", "-1"}}) {
        const QString klasse = TORVA::GetFruchtKlasse(QString::fromUtf8(k.art), k.index, k.herbst, QString());
        EXPECT_EQ(klasse, QString::fromUtf8(k.klasse)) << k.art << k.index;
        EXPECT_EQ(TORVA::GetKultur_LfdNr_Ackerbau(klasse), QString::fromUtf8(k.lfd)) << k.art << k.index;
    }
}

TEST(ORVARegeln, GleicherMineraldungerMitAnderemGehaltBekommtEigenenNamen)
{
    // The same name with a different N or P content gets the next numbered suffix. 27.000001
    // matches the entry with 27, so contents are compared with a tolerance, and each name counts
    // its own suffixes.
    TMineralDungListeORVA liste;
    const auto gabe = [](const char *name, double n, double p) {
        TMineralDungZuteilung z;
        z.SetValue(QStringLiteral("BEZEICHNUNG"), QString::fromUtf8(name), u'S');
        z.SetInhalt_N(n);
        z.SetInhalt_P(p);
        return z;
    };
    EXPECT_EQ(liste.AddMineralDung2MineralDungListe(gabe("KAS", 27, 0)), QStringLiteral("KAS_1"));
    EXPECT_EQ(liste.AddMineralDung2MineralDungListe(gabe("KAS", 26, 0)), QStringLiteral("KAS_2"));
    EXPECT_EQ(liste.AddMineralDung2MineralDungListe(gabe("KAS", 27.000001, 0)), QStringLiteral("KAS_1"));
    EXPECT_EQ(liste.AddMineralDung2MineralDungListe(gabe("DAP", 18, 46)), QStringLiteral("DAP_1"));
    EXPECT_EQ(liste.AddMineralDung2MineralDungListe(gabe("KAS", 27, 1)), QStringLiteral("KAS_3"));
    EXPECT_EQ(liste.Count(), 4);
}

namespace {

// Der Beispielbetrieb der Planungstests mit allem, was die Prüfung verlangt.
class ORVADokument : public Testhilfe::TDatenbankUmgebung
{
protected:
    // Gives every field of the sample farm a FLIK, an application number, a soil sample and a
    // previous crop. It adds a name with XML special characters, one field in the N area, an
    // organic gift with date 0, and two KAS gifts differing only in N content.
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        b = Beispielbetrieb();
        int nr = 0;
        for (TSchlag *s : b->Schlaege) {
            // arg with width 10, base 10 and '0' fill gives the first field "DEBE0000000001".
            s->SetFLIK(QStringLiteral("DEBE%1").arg(++nr, 10, 10, QLatin1Char('0')));
            s->SetFlaechenAntragsNr(QString::number(nr));
            TBodenProbe *p = b->BodenProben.GetBodenProbeFuerSchlag(s->ID(), true);
            p->SetHumusgruppe(QStringLiteral("h2"));
            p->SetProbeJahr(2023);
            TVorfrucht *v = b->VorFruechte.GetVorfruchtFuerSchlag(s->ID(), true);
            v->SetFruchtNr(1);
            v->SetFruchtName(QStringLiteral("Winterweizen"));
        }
        b->Schlaege.FindeSchlag(Nord)->SetName(QStringLiteral("Nord & <Feld>"));
        b->Schlaege.FindeSchlag(Sued)->SetN_Rot(true);
        b->OrgDungVerfuegbar.First()->SetORVA_Bezeichnung(QStringLiteral("Rindergülle"));
        gabe(*b, b->DokuOrgDungZuteilung, Nord, 1, 1, 20, 20250312);
        gabe(*b, b->DokuOrgDungZuteilung, Nord, 1, 1, 10, 0); // nicht ausgebracht: nicht im Dokument
        mineral(*b, b->DokuMinDungZuteilung, Sued, 1, QStringLiteral("KAS"), 27, 0, 2, 20250401);
        mineral(*b, b->DokuMinDungZuteilung, Sued, 1, QStringLiteral("KAS"), 26, 0, 1, 20250415);
    }

    // Die Texte aller Elemente dieses Namens in Dokumentreihenfolge.
    static QStringList texte(const QByteArray &xml, const QString &name)
    {
        // readNextStartElement returns false at an end element, so the loop steps past other
        // tokens with readNext until atEnd. readElementText consumes a matching element through
        // its end tag, including the text of nested children.
        QXmlStreamReader r(xml);
        QStringList t;
        while (r.readNextStartElement() || !r.atEnd()) {
            if (r.isStartElement() && r.name() == name)
                t.append(r.readElementText(QXmlStreamReader::IncludeChildElements));
            else if (!r.isStartElement())
                r.readNext();
        }
        return t;
    }

    std::unique_ptr<TBetrieb> b;
};

} // namespace

TEST_F(ORVADokument, ElementeReihenfolgeUndMaskierung)
{
    // The root carries the version string the table above gives for 2024, and the document starts
    // with a comment holding the program version passed in.
    EXPECT_EQ(TORVA::CheckXMLExport(*b), QString());
    const QByteArray xml = TORVA::Dokument(*b, QStringLiteral("1.2.3"));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--Velmora Mirel 1.2.3-->\n<orva version=\"Lomi2.4\">"))
        << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains("<schlagname>Nord &amp; &lt;Feld&gt;</schlagname>"));

    // Reihenfolge der Elemente unter der Wurzel und je Schlag.
    QXmlStreamReader r(xml);
    // Depth 2 holds the children of the root; elements at depth 5 are recorded only while the
    // first schlag element is being read.
    QStringList wurzel, schlag;
    int tiefe = 0;
    int schlaege = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++tiefe;
            if (tiefe == 2)
                wurzel.append(r.name().toString());
            if (r.name() == u"schlag")
                ++schlaege;
            if (tiefe == 5 && schlaege == 1)
                schlag.append(r.name().toString());
        } else if (r.isEndElement()) {
            --tiefe;
        }
    }
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(wurzel, (QStringList{QStringLiteral("betrieb"), QStringLiteral("duengebedarf"),
                                   QStringLiteral("dokumentation-der-duengung")}));
    EXPECT_EQ(schlag, (QStringList{QStringLiteral("schlagnummer"), QStringLiteral("schlagname"), QStringLiteral("flaeche"),
                                   QStringLiteral("flik"), QStringLiteral("nutzungsart"), QStringLiteral("n-kulisse"),
                                   QStringLiteral("p-kulisse"), QStringLiteral("bodenuntersuchungen"),
                                   QStringLiteral("anbauten")}));

    // The inactive fallow field has no element. Areas use six decimals with a dot, and only the
    // third field lies in the N area while all three lie in the P area.
    EXPECT_EQ(texte(xml, QStringLiteral("schlagname")),
              (QStringList{QStringLiteral("Nord & <Feld>"), QStringLiteral("Bachwiese"), QStringLiteral("Südacker")}))
        << "die inaktive Brache fehlt";
    EXPECT_EQ(texte(xml, QStringLiteral("flaeche")),
              (QStringList{QStringLiteral("10.000000"), QStringLiteral("5.000000"), QStringLiteral("5.000000")}));
    EXPECT_EQ(texte(xml, QStringLiteral("n-kulisse")),
              (QStringList{QStringLiteral("false"), QStringLiteral("false"), QStringLiteral("true")}));
    EXPECT_EQ(texte(xml, QStringLiteral("p-kulisse")).count(QStringLiteral("true")), 3);
    EXPECT_EQ(texte(xml, QStringLiteral("duengejahrbeginn")), QStringList{QStringLiteral("JULI")});
    // The organic gift with date 0 is left out.
    EXPECT_EQ(texte(xml, QStringLiteral("aufbringdatum")),
              (QStringList{QStringLiteral("2025-03-12"), QStringLiteral("2025-04-01"), QStringLiteral("2025-04-15")}))
        << "nur ausgebrachte Gaben";
    // The two KAS gifts with 27 % and 26 % N receive separate names, following the suffix rule
    // tested above.
    EXPECT_EQ(texte(xml, QStringLiteral("duenger-bezeichnung")),
              (QStringList{QStringLiteral("Rindergülle"), QStringLiteral("KAS_1"), QStringLiteral("KAS_2")}));
}

TEST_F(ORVADokument, FehlerJeSchlagUndTessaroDaten)
{
    // Only the active field Nord is reported, despite the fallow field's empty FLIK. The missing
    // fertilizer assignment follows after an empty line, and the area is printed with a comma and
    // two decimals.
    TSchlag *nord = b->Schlaege.FindeSchlag(Nord);
    nord->SetFLIK(QStringLiteral("DE12345"));
    nord->SetFlaechenAntragsNr(QStringLiteral("12.1"));
    b->BodenProben.GetBodenProbeFuerSchlag(Nord, false)->SetProbeJahr(2009);
    b->Schlaege.FindeSchlag(Brache)->SetFLIK(QString()); // inaktiv: keine Prüfung
    b->OrgDungVerfuegbar.First()->SetORVA_Bezeichnung(QString());
    EXPECT_EQ(TORVA::CheckXMLExport(*b),
              QStringLiteral("Fehler im Schlag Nord & <Feld> 10,00 ha:\r\nFLIK ist nicht korrekt/fehlt. Bitte vollständig "
                             "eingeben.\r\nSchlagnummer Flächenantrag fehlerhaft, darf nur natürliche Zahlen, kein Punkt usw. "
                             "enthalten!\r\nDas Probenahmejahr der Bodenanalyse ist fehlerhaft, bitte 4-stellige Jahreszahl "
                             "eingeben.\r\n\r\nZuordnung zu ORVA-Düngemitteln bei \"Rindergülle 8 % TS\" fehlt. Bitte "
                             "Zuordnung auswählen.\r\n"));

    // Eingelesene 170-kg-N-Zeilen: an die Wurzel gehängt; kaputtes XML wird gemeldet, nicht still weggelassen.
    b->OrgDungVerfuegbar.First()->SetORVA_Bezeichnung(QStringLiteral("Rindergülle"));
    nord->SetFLIK(QStringLiteral("DEBE0000000001"));
    nord->SetFlaechenAntragsNr(QStringLiteral("1"));
    b->BodenProben.GetBodenProbeFuerSchlag(Nord, false)->SetProbeJahr(2023);
    // The stored rows form one XML fragment. Its declaration and comment do not reach the
    // document, the other rows are re-indented by three blanks per level, and the escaped
    // ampersand stays escaped.
    const QStringList zeilen{QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<!-- Tessaro: 1 -->"),
                             QStringLiteral("<n170 a=\"x &amp; y\">"), QStringLiteral("  <w>1</w>"), QStringLiteral("</n170>"),
                             QStringLiteral("<n170b/>")};
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        TTessaro170KgNDatenZeile *z = b->Tessaro170KgNDaten.Anfuegen();
        z->SetLfdNr(int(i));
        z->SetDaten(zeilen[i]);
    }
    EXPECT_EQ(TORVA::CheckXMLExport(*b), QString());
    // The follow-up check still ends with a warning that flawed data of this kind would be
    // inserted, even though CheckXMLExport is empty.
    EXPECT_TRUE(TORVA::CheckNachArbeitenXMLExport(*b).endsWith(
        QStringLiteral("ACHTUNG: Diese fehlerhaften Daten werden trotzdem in die ORVA-Daten eingefügt!\r\n")));
    const QByteArray xml = TORVA::Dokument(*b, QStringLiteral("1.0"));
    EXPECT_TRUE(xml.contains("</dokumentation-der-duengung>\n   <n170 a=\"x &amp; y\">\n      <w>1</w>\n   </n170>\n   "
                             "<n170b/>\n</orva>"))
        << xml.right(300).toStdString();

    // An unclosed last element makes the check report malformed XML, and Dokument throws
    // TORVAFehler instead of writing the document.
    b->Tessaro170KgNDaten.Last()->SetDaten(QStringLiteral("<n170b>"));
    EXPECT_TRUE(TORVA::CheckXMLExport(*b).startsWith(QStringLiteral("Die gespeicherten 170-kg-N-Daten aus Tessaro sind kein "
                                                                     "wohlgeformtes XML")));
    EXPECT_THROW(TORVA::Dokument(*b, QStringLiteral("1.0")), TORVAFehler);
    // An undefined entity must also be reported rather than expanded or dropped.
    b->Tessaro170KgNDaten.Last()->SetDaten(QStringLiteral("<x>&xxe;</x>"));
    EXPECT_FALSE(TORVA::CheckXMLExport(*b).isEmpty()) << "eine nicht vordefinierte Entität wird nicht aufgelöst";
}
