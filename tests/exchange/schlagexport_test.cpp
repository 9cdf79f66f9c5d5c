// Export der Schläge: Kopf, Zellwerte nach Spaltentyp, Quoting, Windows-1252, Eindeutigkeit.
#include "exchange/schlagexport.h"
#include "exchange/schlagimport.h"
#include "farm/betrieb.h"
#include "testbetrieb.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Planungstest;

namespace {

// Zellen einer Zeile ohne gequotete Felder.
QStringList zellen(const QString &zeile)
{
    return zeile.split(u';');
}

std::vector<const TSchlag *> alle(const TBetrieb &b)
{
    std::vector<const TSchlag *> r;
    for (const TSchlag *s : b.Schlaege)
        r.push_back(s);
    return r;
}

} // namespace

TEST(Schlagexport, KopfUndZeilen)
{
    auto b = Beispielbetrieb();
    b->Schlaege.GenSchlagIdentifier();
    const QStringList datei = Schlagexport::Zeilen(*b, alle(*b));
    // Zuerst die sieben Kommentarzeilen, jede mit "*" am Anfang.
    ASSERT_EQ(datei.mid(0, 7), Schlagexport::Kommentar());
    for (const QString &k : Schlagexport::Kommentar())
        EXPECT_TRUE(k.startsWith(QStringLiteral("* "))) << k.toStdString();
    const QStringList zeilen = datei.mid(7);
    ASSERT_EQ(zeilen.size(), 5);
    const QStringList kopf = zellen(zeilen[0]);
    ASSERT_EQ(kopf.size(), 12 + 20 + 4 + 20);
    EXPECT_EQ(kopf[0], QStringLiteral("SchlagIdent"));
    EXPECT_EQ(kopf[12], QStringLiteral("Probejahr"));
    EXPECT_EQ(kopf[31], QStringLiteral("Methode P2O5 K2O (CAL oder DL)")) << "am Ende der Bodenprobe";
    EXPECT_EQ(kopf[32], QStringLiteral("Kultur Nr. Relevantfür Import!"));
    EXPECT_EQ(kopf[55], QStringLiteral("Kompost Inhalt 3. VJ"));

    const QStringList nord = zellen(zeilen[1]);
    ASSERT_EQ(nord.size(), kopf.size());
    EXPECT_EQ(nord[0], b->Schlaege.FindeSchlag(Nord)->SchlagIdentifier());
    EXPECT_EQ(nord[4], QStringLiteral("Nordfeld"));
    EXPECT_EQ(nord[5], QStringLiteral("10,0000")) << "Fließkomma mit vier Stellen und Komma";
    EXPECT_EQ(nord[9], QStringLiteral("0")) << "ganze Zahl";
    EXPECT_EQ(nord[17], QStringLiteral("8,0000")) << "P2O5 der Bodenprobe";
    EXPECT_EQ(nord[31], QStringLiteral("CAL")) << "ohne gespeicherte Methode CAL";
    EXPECT_EQ(zellen(zeilen[2])[17], QString()) << "ohne Bodenprobe leer";
    EXPECT_EQ(zellen(zeilen[2])[31], QString());
}

TEST(Schlagexport, ZellenMitTrennzeichenWerdenGequotet)
{
    EXPECT_EQ(Schlagexport::Zelle(QStringLiteral("Acker; Nord")), QStringLiteral("\"Acker; Nord\""));
    EXPECT_EQ(Schlagexport::Zelle(QStringLiteral("der \"lange\" Acker")), QStringLiteral("\"der \"\"lange\"\" Acker\""));
    EXPECT_EQ(Schlagexport::Zelle(QStringLiteral("Nord")), QStringLiteral("Nord"));
}

// Namen, die eine Tabellenkalkulation als Formel ausführen würde, stehen mit Apostroph in der Datei; der Import
// nimmt ihn wieder ab, so dass jeder Name unverändert zurückkommt. Zahlen wie die Korrektur -100000 bleiben Zahlen.
TEST(Schlagexport, FormelnMitApostrophUndUnveraendertZurueck)
{
    auto b = Beispielbetrieb();
    const QString namen[] = {QStringLiteral("=cmd|' /C calc'!A0"), QStringLiteral("@SUM(A1)"), QStringLiteral("+1"),
                             QStringLiteral("-2+3"), QStringLiteral("'=Hof")};
    const QString geschrieben[] = {QStringLiteral("'=cmd|' /C calc'!A0"), QStringLiteral("'@SUM(A1)"),
                                   QStringLiteral("'+1"), QStringLiteral("'-2+3"), QStringLiteral("''=Hof")};
    const int ids[] = {Nord, Wiese, Sued, Brache};
    for (size_t i = 0; i < 4; ++i)
        b->Schlaege.FindeSchlag(ids[i])->SetValue(QStringLiteral("SCHLAGNAME"), namen[i], u'S');
    b->Schlaege.FindeSchlag(Nord)->SetValue(QStringLiteral("BEMERKUNG"), namen[4], u'S');
    for (TFrucht *f : b->Fruechte)
        f->SetValueFloat(QStringLiteral("N_KORR_KULISSE"), -100000);
    b->Schlaege.GenSchlagIdentifier();
    const QStringList zeilen = Schlagexport::Zeilen(*b, alle(*b), true);
    const QString text = zeilen.join(u'\n');
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(text.contains(u';' + geschrieben[i] + u';')) << geschrieben[i].toStdString();
    EXPECT_TRUE(text.contains(u';' + geschrieben[4])) << "Bemerkung mit Apostroph davor";
    EXPECT_TRUE(text.contains(QStringLiteral(";-100000,0000;"))) << "nicht gesetzte Korrektur bleibt Zahl";

    const TSchlagImportDatei d = TSchlagImportDatei::Lesen(zeilen.join(QStringLiteral("\r\n")).toUtf8(),
                                                           QStringLiteral("formeln.csv"));
    ASSERT_EQ(d.Schlaege.size(), 4u);
    QStringList gelesen;
    for (const TImportSchlag &s : d.Schlaege)
        gelesen.append(s.Schlag.GetValue(QStringLiteral("SCHLAGNAME")));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(gelesen.contains(namen[i])) << namen[i].toStdString();
    EXPECT_EQ(d.Schlaege.front().Schlag.GetValue(QStringLiteral("BEMERKUNG")), namen[4]);
    ASSERT_FALSE(d.Schlaege.front().Kulturen.empty());
    EXPECT_EQ(d.Schlaege.front().Kulturen.front().Werte.GetValueExt(QStringLiteral("N_KORR_KULISSE")), -100000.0);
}

TEST(Schlagexport, DateinameUndEindeutigkeit)
{
    auto b = Beispielbetrieb();
    EXPECT_EQ(Schlagexport::DateiVorschlag(*b), QStringLiteral("Schlagexport_000000004711-20240701.csv"));
    b->Schlaege.GenSchlagIdentifier();
    EXPECT_TRUE(Schlagexport::NichtEindeutig(b->Schlaege).isEmpty());
    // Gleicher Identifier: der spätere Schlag ist nicht zuzuordnen, auch mit anderer FLIK.
    TSchlag *sued = b->Schlaege.FindeSchlag(Sued);
    sued->SetSchlagIdentifier(b->Schlaege.FindeSchlag(Nord)->SchlagIdentifier());
    sued->SetFLIK(QStringLiteral("DESHLI0001"));
    EXPECT_EQ(Schlagexport::NichtEindeutig(b->Schlaege),
              QStringList{QStringLiteral("Schlag: Südacker Fläche: 5,00 FLIK: DESHLI0001 AntragsNR.: ")});
}

TEST(Schlagexport, SchreibenInWindows1252OhneHalbeDatei)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("schlaege.csv"));
    Schlagexport::Schreiben(pfad, {QStringLiteral("Südacker;12,5 €")});
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("S\xFC" "dacker;12,5 \x80\r\n"));
    f.close();

    // Ein Zeichen außerhalb von Windows-1252: Fehler mit Datei und Zeile, die alte Datei bleibt.
    try {
        Schlagexport::Schreiben(pfad, {QStringLiteral("Kopf"), QStringLiteral("Feld \u03A9")});
        FAIL() << "kein Fehler";
    } catch (const TSchlagExportFehler &e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.contains(pfad)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Zeile 2"))) << text.toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("S\xFC" "dacker;12,5 \x80\r\n"));
}

TEST(Schlagexport, ErweitertMitKulturenDuengungUndDuengern)
{
    auto b = Beispielbetrieb();
    gabe(*b, b->DokuOrgDungZuteilung, Sued, 2, 1, 12, 20240915);
    b->Schlaege.GenSchlagIdentifier();
    const TSchlag *sued = b->Schlaege.FindeSchlag(Sued);
    const QStringList zeilen = Schlagexport::Zeilen(*b, {sued}, true).mid(7);
    QStringList arten;
    for (const QString &z : zeilen.mid(2))
        arten.append(zellen(z).first());
    // Weizen mit DAP, dann Senf mit Herbstgülle geplant und dokumentiert, am Ende die Gülle.
    EXPECT_EQ(arten, (QStringList{QStringLiteral("Datenart"), QStringLiteral("Kultur"), QStringLiteral("Datenart"),
                                  QStringLiteral("min. Dung Plan"), QStringLiteral("Datenart"), QStringLiteral("Kultur"),
                                  QStringLiteral("Datenart"), QStringLiteral("org. Dung Plan"), QStringLiteral("Datenart"),
                                  QStringLiteral("org. Dung Doku"), QStringLiteral("Datenart"),
                                  QStringLiteral("OrgDungVerfuegbar")}));
    const QStringList kultur = zellen(zeilen[3]);
    EXPECT_EQ(kultur.size(), 1 + 27);
    EXPECT_EQ(kultur[2], QStringLiteral("Winterweizen"));
    EXPECT_EQ(zellen(zeilen[2])[1], QStringLiteral("FruchtNr"));
    const QStringList doku = zellen(zeilen[11]);
    ASSERT_EQ(doku.size(), 1 + 7);
    EXPECT_EQ(doku[4], QStringLiteral("12,0000"));
    EXPECT_EQ(doku[7], QStringLiteral("20240915"));
    EXPECT_EQ(zellen(zeilen.last())[2], QStringLiteral("Rindergülle 8 % TS"));
    EXPECT_EQ(Schlagexport::Zeilen(*b, {sued}, false).size(), 7 + 2) << "Standard: nur die Schlagzeile";
}
