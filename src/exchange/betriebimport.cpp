#include "exchange/betriebimport.h"

#include "core/csv.h"
#include "core/formatfehler.h"
#include "core/eingabetext.h"
#include "core/textdatei.h"
#include "core/zahltext.h"
#include "farm/betriebsliste.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"

#include <QFile>

#include <algorithm>

namespace {

// Höchstens so viele Zeilen (mit mindestens vier Zellen) tragen Stammdaten.
constexpr int KopfZeilen = 16;

// Postleitzahl und Ort stehen oft in einer Zelle ("23843 Bad Oldesloe"): das erste Wort ist die
// Postleitzahl nur, wenn es genau fünf Ziffern hat; der Rest ist der Ort, ganz.
struct TPlzOrt
{
    QString Plz, Ort;
};

TPlzOrt plzUndOrt(const QString &zelle)
{
    const QString t = zelle.trimmed();
    const qsizetype i = t.indexOf(u' ');
    const QString erstes = i < 0 ? t : t.left(i);
    const bool plz = erstes.size() == 5 && std::all_of(erstes.begin(), erstes.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!plz)
        return {t, t};
    return {erstes, i < 0 ? t : t.mid(i + 1).trimmed()};
}

// Die Stammdaten des Kopfs werden gespeichert und gesichert: nach der Regel für Eingabetexte (Steuerzeichen
// schnitten den Text in der Datenbank ab oder ließen die Sicherung scheitern, ein Zeichen außerhalb von
// Windows-1252 den Export) und nicht länger als ihre Spalte (sonst scheiterte das Speichern in der Datenbank).
void kopfTextePruefen(const TBetriebImportKopf &k, const QString &dateiname)
{
    const std::pair<const QString *, const char16_t *> texte[] = {
        {&k.Name, u"Betrieb"}, {&k.Strasse, u"Strasse"},   {&k.Ort, u"Ort"},
        {&k.Berater, u"Berater"}, {&k.Nachname, u"Nachname"}, {&k.Vorname, u"Vorname"}};
    constexpr int MaxLaenge = 75; // Spalten BETRIEBSNAME, STRASSE, ORT, BERATER, NACHNAME, VORNAME
    for (const auto &[text, marke] : texte) {
        const QString angabe = QString::fromUtf16(marke);
        const int zeile = k.Zeilen.value(angabe);
        if (const QString grund = Eingabetext::Grund(*text); !grund.isEmpty())
            throw TFormatFehler(dateiname, zeile,
                                QStringLiteral("Die Angabe \"%1\" im Dateikopf %2").arg(angabe, grund));
        if (text->size() > MaxLaenge)
            throw TFormatFehler(dateiname, zeile,
                                QStringLiteral("Die Angabe \"%1\" im Dateikopf ist länger als %2 Zeichen.")
                                    .arg(angabe)
                                    .arg(MaxLaenge));
    }
}

} // namespace

TBetriebImportKopf TBetriebImport::KopfLesen(const QString &text)
{
    TBetriebImportKopf k;
    int behalten = 0;
    int nr = 0;
    for (QStringView z : QStringView(text).split(u'\n')) {
        ++nr;
        if (z.endsWith(u'\r'))
            z.chop(1);
        const QStringList zellen = Csv::ZerlegeExportZeile(z);
        if (zellen.size() < 4)
            continue;
        if (++behalten > KopfZeilen)
            break;
        const QString &marke = zellen[0];
        const QString &wert = zellen[1];
        const auto beginnt = [&marke](const char16_t *m) { return marke.startsWith(QStringView(m), Qt::CaseInsensitive); };
        if (beginnt(u"InVekoS-Nr")) {
            k.BetNr = Zahltext::int64Oder0(wert.trimmed());
        } else if (beginnt(u"Düngejahr")) {
            k.Jahr = Zahltext::intOder0(wert.trimmed());
            k.JahrGefunden = true;
        } else if (beginnt(u"Betrieb")) {
            k.Name = wert;
            k.Zeilen.insert(QStringLiteral("Betrieb"), nr);
        } else if (beginnt(u"Strasse")) {
            k.Strasse = wert;
            k.Zeilen.insert(QStringLiteral("Strasse"), nr);
        } else if (beginnt(u"PLZ")) {
            k.PLZ = Zahltext::intOder0(plzUndOrt(wert).Plz);
        } else if (beginnt(u"Ort")) {
            k.Ort = plzUndOrt(wert).Ort;
            k.Zeilen.insert(QStringLiteral("Ort"), nr);
        } else if (beginnt(u"Berater")) {
            k.Berater = wert;
            k.Zeilen.insert(QStringLiteral("Berater"), nr);
        } else if (beginnt(u"Nachname")) {
            k.Nachname = wert;
            k.Zeilen.insert(QStringLiteral("Nachname"), nr);
        } else if (beginnt(u"Vorname")) {
            k.Vorname = wert;
            k.Zeilen.insert(QStringLiteral("Vorname"), nr);
        }
    }
    return k;
}

TBetriebImport TBetriebImport::Lesen(const QByteArray &daten, const QString &dateiname)
{
    TBetriebImport r;
    // Zuerst die ganze Schlagliste mit allen Prüfungen, dann der Kopf aus demselben Text.
    r.Schlagliste = TSchlagImportDatei::Lesen(daten, dateiname);
    r.Kopf = KopfLesen(Textdatei::dekodiere(daten, Textdatei::Kodierung::Utf8OderAnsi));
    kopfTextePruefen(r.Kopf, dateiname);
    return r;
}

TBetriebImport TBetriebImport::LesenAusDatei(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        throw TFormatFehler(pfad, 0, QStringLiteral("Die Datei %1 lässt sich nicht öffnen: %2").arg(pfad, f.errorString()));
    // Einmal lesen, mit der Grenze der Schlagliste, auch für Quellen ohne Größe (Pipe, Gerätedatei).
    const QByteArray daten = Textdatei::liesBegrenzt(f, TSchlagImportDatei::MaxDateiGroesse, pfad,
                                                     QStringLiteral("Die Datei %1 ist zu groß für eine Schlagliste.").arg(pfad));
    TBetriebImport r;
    r.Schlagliste = TSchlagImportDatei::Lesen(daten, pfad);
    r.Kopf = KopfLesen(Textdatei::dekodiere(daten, Textdatei::Kodierung::Utf8OderAnsi));
    kopfTextePruefen(r.Kopf, pfad);
    return r;
}

QString TBetriebImport::Pruefen(int monat, const TBetriebsListe &betriebe) const
{
    // Mehr als zwölf Ziffern passen nicht in die Spalte der Betriebsnummer.
    if (Kopf.BetNr <= 0 || Kopf.BetNr > 999999999999LL)
        return betriebe.CheckBetriebParameter(0, WJVon(monat));
    // Ohne Zeile "Düngejahr" entstünde das Jahr 0.
    if (!Kopf.JahrGefunden || Kopf.Jahr < 1000 || Kopf.Jahr > 9999)
        return QStringLiteral("Düngejahr fehlt.");
    if (const QString fehler = TNeuesDuengejahr::NamePruefen(Kopf.Name); !fehler.isEmpty())
        return fehler;
    return betriebe.CheckBetriebParameter(Kopf.BetNr, WJVon(monat));
}

QString TBetriebImport::Info(int monat) const
{
    const int wj = WJVon(monat);
    return QStringLiteral("%1 %2.%3.%4 %5")
        .arg(TBetrieb::BetNr2String(Kopf.BetNr))
        .arg(wj % 100, 2, 10, QLatin1Char('0'))
        .arg(wj / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(wj / 10000, 4, 10, QLatin1Char('0'))
        .arg(Kopf.Name);
}

TBetriebImport::TVorschau TBetriebImport::Vorschau(int monat) const
{
    TBetrieb leer;
    leer.BetNR = Kopf.BetNr;
    leer.WJVon = WJVon(monat);
    TSchlagImport import(leer);
    import.Uebernehmen(Schlagliste);
    TVorschau v;
    v.Meldungen = import.VorschauMeldungen();
    v.Zeilen = import.Vorschau();
    v.Text = import.VorschauText();
    v.AendertEtwas = import.AendertEtwas();
    return v;
}

TBetriebImport::TErgebnis TBetriebImport::Importieren(TDM &dm, int monat, TBedarfsBerechnung *berechnung) const
{
    TBetrieb b;
    b.BetNR = Kopf.BetNr;
    b.WJVon = WJVon(monat);
    b.BetName = Kopf.Name;
    b.Strasse = Kopf.Strasse;
    b.PLZ = Kopf.PLZ;
    b.Ort = Kopf.Ort;
    b.Berater = Kopf.Berater;
    b.Nachname = Kopf.Nachname;
    b.Vorname = Kopf.Vorname;
    // Anlegen, Stammdaten und alle Listen des Schlagimports in einer Transaktion: scheitert etwas, bleibt
    // kein leeres oder halbes Betriebsjahr stehen.
    TTransaktion transaktion(dm.Verbindung());
    b.BetriebAnlegen(dm);
    b.BetriebStammdatenSpeichern(dm);
    TSchlagImport import(b);
    import.Uebernehmen(Schlagliste);
    import.NachListeGespeichert = NachListeGespeichert;
    TErgebnis e;
    e.Meldung = import.ImportAbgleich(dm, berechnung);
    transaktion.Commit();
    e.Angelegt = true;
    return e;
}
