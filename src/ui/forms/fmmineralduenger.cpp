#include "ui/forms/fmmineralduenger.h"

#include "config/pfade.h"
#include "core/formatfehler.h"
#include "core/zahltext.h"
#include "exchange/mineralduengercsv.h"
#include "farm/betrieb.h"
#include "reference/mineraldungnachschlagewerte.h"
#include "reference/nachschlagedatei.h"
#include "ui/widgets/auswahldatenzeile.h"
#include "ui/forms/fmmineralduengeredit.h"
#include "ui/widgets/meldung.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>

#include <exception>
#include <functional>

namespace {

const std::pair<const char16_t *, const char16_t *> Gehalte[] = {
    {u"N", u"N"},     {u"NH4N", u"NH4N"}, {u"P2O5", u"P2O5"}, {u"K2O", u"K2O"},
    {u"MgO", u"MGO"}, {u"CaO", u"CAO"},   {u"S", u"S"}};

std::vector<TRGridSpalte> spalten()
{
    std::vector<TRGridSpalte> s{
        {.Ueberschrift = QStringLiteral("Düngemittel "), .Breite = 100, .HerkunftStr = QStringLiteral("MINERAL_DUENGER_NAME")},
        {.Ueberschrift = QStringLiteral("Kürzel "), .Breite = 100, .HerkunftStr = QStringLiteral("KUERZEL")},
    };
    for (const auto &[kopf, wert] : Gehalte)
        s.push_back({.Ueberschrift = QString::fromUtf16(kopf), .Breite = 25, .Ausrichtung = TAusrichtung::Rechts,
                     .Formatierung = TZellFormat::Zahl1, .HerkunftStr = QString::fromUtf16(wert)});
    return s;
}

// Ein Name, den es im Ordner noch nicht gibt: "name.csv", sonst "name (2).csv", "name (3).csv" ...
QString eindeutig(const QDir &ordner, const QString &name)
{
    const QFileInfo info(name);
    QString kandidat = name;
    for (int n = 2; QFileInfo::exists(ordner.filePath(kandidat)); ++n)
        kandidat = QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
    return ordner.filePath(kandidat);
}

} // namespace

TFmMineralDuenger::TFmMineralDuenger(QWidget *owner, const TFormularKontext &kontext)
    : TFmListenFormular(owner, kontext)
{
    setWindowTitle(QStringLiteral("Mineraldünger:"));
    SetBearbeitung({.Listen = {TBetriebsjahrListe::MineralDuengerEigen}});
    SetSpalten(spalten());
    // Fest im Blick beim waagrechten Rollen: der Dünger.
    SetSchluesselSpalten({0});
    SetFilterKnoepfeSichtbar(false);
    SetTastaturHilfe({QStringLiteral("Enter  => Dünger bearbeiten"), QStringLiteral("+      => Dünger anfügen"),
                      QStringLiteral("-      => Dünger löschen"), QStringLiteral("F1     => Hilfe")});
    BearbeitungsKnopf(QStringLiteral("Aus Aus&wahlliste anfügen"), [this] { AusAuswahllisteAnfuegen(); });
    BearbeitungsKnopf(QStringLiteral("Weitere Dünger &anfügen"), [this] { DuengerAnfuegen(); });
    BearbeitungsKnopf(QStringLiteral("Dünger &bearbeiten"), [this] { GewaehlteBearbeiten(); });
    BearbeitungsKnopf(QStringLiteral("Dünger &löschen"), [this] { DuengerLoeschen(); });
    // Export und Import in einer eigenen Zeile, damit die Knöpfe auch in einem schmalen Fenster Platz haben.
    auto *csv = new QHBoxLayout;
    for (const auto &[text, aktion] : {std::pair<QString, std::function<void()>>{QStringLiteral("Dünger als csv &exportieren"),
                                                                                 [this] { Exportieren(); }},
                                       {QStringLiteral("Dünger aus csv &importieren"), [this] { Importieren(); }}}) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, aktion);
        csv->addWidget(b);
    }
    csv->addStretch(1);
    Inhalt()->addLayout(csv);
    if (Arbeitskopie())
        GridNeuAufbauen();
}

std::vector<TGridZeile> TFmMineralDuenger::ZeilenErstellen()
{
    std::vector<TGridZeile> zeilen;
    if (!Arbeitskopie())
        return zeilen;
    Arbeitskopie()->MineralDuengerEigen.Sortieren();
    for (TMineralDungEigen *d : Arbeitskopie()->MineralDuengerEigen)
        zeilen.push_back({.Quellen = {{0, d}}, .Kennung = QString::number(d->ID())});
    return zeilen;
}

void TFmMineralDuenger::Bearbeiten(const std::vector<const TGridZeile *> &zeilen)
{
    auto *duenger = zeilen.empty() ? nullptr : static_cast<TMineralDungEigen *>(zeilen.front()->Haupt());
    if (!duenger)
        return;
    Aendern([&] {
        TFmMineralDuengerEigenEdit d(this, false);
        d.Zeigen(*duenger);
        return d.Ausfuehren();
    });
}

void TFmMineralDuenger::anfuegen(TMineralDungEigen &vorlage)
{
    int neueID = -1;
    Aendern([&] {
        TFmMineralDuengerEigenEdit d(this, true);
        d.Zeigen(vorlage);
        if (!d.Ausfuehren())
            return false;
        TBetrieb &kopie = *Arbeitskopie();
        TMineralDungEigen *neu = kopie.MineralDuengerEigen.NeuerDuenger();
        neueID = neu->ID();
        neu->CopyFrom(vorlage);
        neu->SetID(neueID);
        kopie.SetDefaultWertFelderInWertListe(*neu, true);
        return true;
    });
    if (neueID >= 0)
        GridNeuAufbauen(QString::number(neueID));
}

void TFmMineralDuenger::AusAuswahllisteAnfuegen()
{
    if (!Arbeitskopie())
        return;
    std::unique_ptr<TMineralDungNachSchlagewerte> katalog;
    if (!Meldung::Versuche([&] { katalog = TMineralDungNachSchlagewerte::MyCreate(TNachschlageDatei::Mineralduenger()); }))
        return;
    TCustomListe liste;
    for (TMineralDungWahlDaten &w : TMineralDungWahlDaten::AusKatalog(*katalog))
        liste.Anfuegen(std::make_unique<TAuswahlDatenZeile<TMineralDungWahlDaten>>(std::move(w)));
    std::vector<TRGridSpalte> sp{
        {.Breite = 20, .Ausrichtung = TAusrichtung::Mitte, .Formatierung = TZellFormat::CheckBox},
        {.Ueberschrift = QStringLiteral("Düngemittel"), .Breite = 150},
        {.Ueberschrift = QStringLiteral("Kürzel"), .Breite = 60},
    };
    for (const auto &g : Gehalte)
        sp.push_back({.Ueberschrift = QString::fromUtf16(g.first), .Breite = 40, .Ausrichtung = TAusrichtung::Rechts});
    const int i = Auswahlzeilen::EinenWaehlen(this, QStringLiteral("Mineraldünger anfügen:"), liste, std::move(sp), 534);
    if (i < 0)
        return;
    const auto &wahl = static_cast<const TAuswahlDatenZeile<TMineralDungWahlDaten> &>(*liste.Items(i)).Wert();
    TMineralDungEigen vorlage;
    vorlage.SetMineralDungName(wahl.Name.trimmed());
    vorlage.SetMineralDungKuerzel(wahl.Kuerzel.trimmed());
    const std::pair<const QString *, const char16_t *> werte[] = {
        {&wahl.N, u"N"},   {&wahl.NH4N, u"NH4N"}, {&wahl.P, u"P2O5"}, {&wahl.K, u"K2O"},
        {&wahl.M, u"MGO"}, {&wahl.C, u"CAO"},     {&wahl.S, u"S"}};
    for (const auto &[text, name] : werte)
        vorlage.SetValueFloat(QString::fromUtf16(name), Zahltext::floatOder0(text->trimmed()));
    anfuegen(vorlage);
}

void TFmMineralDuenger::DuengerAnfuegen()
{
    if (!Arbeitskopie())
        return;
    TMineralDungEigen vorlage;
    anfuegen(vorlage);
}

void TFmMineralDuenger::DuengerLoeschen()
{
    const TGridZeile *z = Modell()->Zeile(Gitter()->currentIndex().row());
    auto *duenger = z ? static_cast<TMineralDungEigen *>(z->Haupt()) : nullptr;
    if (!duenger || !Arbeitskopie())
        return;
    ZeilenLoeschen(QStringLiteral("Soll ") + duenger->MineralDungName() + QStringLiteral(" wirklich gelöscht werden?"), [&] {
        // Die Nummer bleibt vergeben.
        Arbeitskopie()->MineralDuengerEigen.GetMaxID();
        return Arbeitskopie()->MineralDuengerEigen.Remove(duenger);
    });
}

bool TFmMineralDuenger::Exportieren()
{
    if (!Arbeitskopie())
        return false;
    const QString vorschlag = eindeutig(QDir(TVelmoraPfade::GetLastExportDir()),
                                        TMineralDuengerCsv::DateinameVorschlag(Arbeitskopie()->BetNR, Arbeitskopie()->WJVon));
    const QString pfad = Meldung::Dienst().SpeicherDatei(QStringLiteral("Mineraldüngerliste speichern"), vorschlag,
                                                         QStringLiteral("csv-Dateien (*.csv)"));
    if (pfad.isEmpty())
        return false;
    TVelmoraPfade::SetLastExportDir(QFileInfo(pfad).absolutePath());
    try {
        TMineralDuengerCsv::Schreibe(pfad, Arbeitskopie()->MineralDuengerEigen);
    } catch (const TFormatFehler &e) {
        Meldung::Fehler(e.Meldung());
        return false;
    }
    return true;
}

int TFmMineralDuenger::Importieren()
{
    if (!Arbeitskopie())
        return -1;
    const QStringList dateien = Meldung::Dienst().Dateien(
        QStringLiteral("Mineraldüngerliste importieren:"), TVelmoraPfade::GetLastImportDir(),
        QStringLiteral("Mineraldüngerliste (") + TMineralDuengerCsv::DateiFilter() + u')');
    if (dateien.isEmpty())
        return -1;
    TVelmoraPfade::SetLastImportDir(QFileInfo(dateien.front()).absolutePath());
    // Erst die ganze Datei: eine falsche Kopfzeile oder eine kaputte Zeile ändert nichts.
    TMineralDuengerCsv::TLeseErgebnis gelesen = TMineralDuengerCsv::Lies(dateien.front());
    if (!gelesen.Ok()) {
        Meldung::Fehler(gelesen.Fehler);
        return -1;
    }
    bool ueberschreiben = false;
    if (Arbeitskopie()->MineralDuengerEigen.Count() > 0) {
        const int wahl = Meldung::Dienst().Auswahl(
            QStringLiteral("Mineraldünger importieren"), QStringLiteral("Sollen die vorhandenen Düngemittel überschrieben werden?"),
            {QStringLiteral("überschreiben"), QStringLiteral("Düngemittel der csv anfügen")});
        if (wahl < 0)
            return -1;
        ueberschreiben = wahl == 0;
    }
    int anzahl = 0;
    Aendern([&] {
        anzahl = TMineralDuengerCsv::Uebernehmen(Arbeitskopie()->MineralDuengerEigen, *Arbeitskopie(), std::move(gelesen),
                                                 ueberschreiben);
        return true;
    });
    // Die Liste wird gleich gespeichert; die Arbeitskopie ist danach der gespeicherte Stand, ein späteres
    // "&OK" schreibt denselben Stand noch einmal.
    try {
        ArbeitskopieSpeichern();
    } catch (const std::exception &e) {
        Meldung::Fehler(Meldung::Fehlertext(e));
        return -1;
    }
    Meldung::Info(TMineralDuengerCsv::ImportMeldung(anzahl));
    return anzahl;
}
