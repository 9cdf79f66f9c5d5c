#include "ui/forms/fmdurchschnittsertrag.h"

#include "config/pfade.h"
#include "farm/betrieb.h"
#include "farm/durchschnittsertragcsv.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/nachschlagedatei.h"
#include "ui/forms/fmdurchschnittsertragedit.h"
#include "ui/forms/fmvorkulturedit.h"
#include "ui/widgets/meldung.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <exception>

namespace {

constexpr int ModusNKulisse = 100135;

std::vector<TRGridSpalte> spalten(int duengeJahr)
{
    using A = TAusrichtung;
    std::vector<TRGridSpalte> s{
        TRGridSpalte::Neu(u"Kultur ", 100, A::Links, u"%s", u"FRUCHTNAME"),
        TRGridSpalte::Neu(u"Bemerkung", 50, A::Links, u"%s", u"KOMMENTAR"),
        TRGridSpalte::Neu(u"Ø dt/ha", 50, A::Rechts, u"%.1n", u"Durchschnitt"),
    };
    for (int n = 1; n <= TDurchschnittsertragObj::AnzahlJahre; ++n) {
        const QString jahr = QString::number(duengeJahr - n);
        s.push_back(TRGridSpalte::Neu(u"Erntefläche", 25, A::Rechts, u"%.1n",
                                      TDurchschnittsertragObj::jahresName(n, u"FLAECHE")));
        s.push_back(TRGridSpalte::Neu(u"dt/ha", 25, A::Rechts, u"%.1n", QStringLiteral("D%1").arg(n)));
        s[s.size() - 2].Gruppe = jahr;
        s.back().Gruppe = jahr;
    }
    return s;
}

} // namespace

TFmDurchschnittsErtrag::TFmDurchschnittsErtrag(QWidget *owner, const TFormularKontext &kontext)
    : TFmListenFormular(owner, kontext)
    , m_nKulisse(kontext.Modus == ModusNKulisse)
{
    setWindowTitle(m_nKulisse ? QStringLiteral("Durchschnittserträge (N-Kulisse) berechnen:")
                              : QStringLiteral("Durchschnittserträge berechnen:"));
    SetBearbeitung({.Listen = {TBetriebsjahrListe::DurchschnittsErtraege}});
    SetFilterKnoepfeSichtbar(false);
    SetSpalten(spalten(Betrieb() ? Betrieb()->GetDuengeJahr() : 0));
    // Fest im Blick beim waagrechten Rollen: die Kultur.
    SetSchluesselSpalten({0});
    SetTastaturHilfe({QStringLiteral("Tastenkombinationen:"), QStringLiteral("Enter  => Kultur bearbeiten"),
                      QStringLiteral("+      => Kultur anfügen"), QStringLiteral("-      => Kultur löschen"),
                      QStringLiteral("F1     => Hilfe")});
    BearbeitungsKnopf(QStringLiteral("Kultur &bearbeiten"), [this] { GewaehlteBearbeiten(); });
    BearbeitungsKnopf(QStringLiteral("Aus Aus&wahlliste anfügen"), [this] { KulturAnfuegen(); });
    BearbeitungsKnopf(QStringLiteral("Kultur &löschen"), [this] { KulturLoeschen(); });
    BearbeitungsKnopf(QStringLiteral("Erträge &exportieren"), [this] { Exportieren(); });
    BearbeitungsKnopf(QStringLiteral("Erträge &importieren"), [this] { Importieren(); });
    // Der Ertrag je ha eines Jahres kann ein Formelwert sein (Erntemenge/Fläche).
    Modell()->SetZellFunktion([this](const TGridZeile &z, int spalte, int rolle) -> QVariant {
        if (rolle != Qt::DisplayRole || !z.Haupt() || spalte < 4 || (spalte - 4) % 2 != 0)
            return {};
        const auto *e = static_cast<const TDurchschnittsertragObj *>(z.Haupt());
        return Modell()->Spalten()[size_t(spalte)].ZahlText(e->Durchschnitt_VJ((spalte - 4) / 2 + 1));
    });
    if (!Arbeitskopie())
        return;
    try {
        m_kulturen = TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(),
                                                       QString::number(Betrieb()->GetDuengeJahr()));
    } catch (const std::exception &) {
        // Ohne Kulturkatalog lassen sich die vorhandenen Reihen bearbeiten, aber keine anfügen.
    }
    Arbeitskopie()->DurchschnittsErtraege.AlleBerechnen();
    GridNeuAufbauen();
}

TFmDurchschnittsErtrag::~TFmDurchschnittsErtrag() = default;

std::vector<TGridZeile> TFmDurchschnittsErtrag::ZeilenErstellen()
{
    std::vector<TGridZeile> zeilen;
    if (!Arbeitskopie())
        return zeilen;
    for (TDurchschnittsertragObj *e : Arbeitskopie()->DurchschnittsErtraege.GetErtraege(m_nKulisse))
        zeilen.push_back({.Quellen = {{0, e}}, .Kennung = QString::number(quintptr(e))});
    return zeilen;
}

std::vector<TDurchschnittsertragObj *> TFmDurchschnittsErtrag::Ertraege() const
{
    std::vector<TDurchschnittsertragObj *> r;
    for (int i = 0; i < Modell()->ZeilenAnzahl(); ++i)
        if (const TGridZeile *z = Modell()->Zeile(i); z && z->Haupt())
            r.push_back(static_cast<TDurchschnittsertragObj *>(z->Haupt()));
    return r;
}

TDurchschnittsertragObj *TFmDurchschnittsErtrag::aktuelleReihe() const
{
    const TGridZeile *z = Modell()->Zeile(Gitter()->currentIndex().row());
    return z && Gitter()->currentIndex().isValid() ? static_cast<TDurchschnittsertragObj *>(z->Haupt()) : nullptr;
}

bool TFmDurchschnittsErtrag::dialog(TDurchschnittsertragObj &reihe)
{
    TFmDurchschnittsertragEdit d(this, Betrieb()->GetDuengeJahr());
    d.Zeigen(reihe);
    return d.Ausfuehren();
}

void TFmDurchschnittsErtrag::Bearbeiten(const std::vector<const TGridZeile *> &zeilen)
{
    // Eine Reihe je Dialog: die aktuelle, sonst die erste gewählte.
    TDurchschnittsertragObj *reihe = aktuelleReihe();
    if (!reihe && !zeilen.empty())
        reihe = static_cast<TDurchschnittsertragObj *>(zeilen.front()->Haupt());
    if (reihe)
        Aendern([&] { return dialog(*reihe); });
}

void TFmDurchschnittsErtrag::KulturAnfuegen()
{
    if (!Arbeitskopie() || !m_kulturen)
        return;
    const int zeile = TFmVorkulturEdit::KatalogZeileAuswaehlen(this, *m_kulturen, Arbeitskopie()->AnbauUmfang,
                                                               QStringLiteral("Kultur anfügen:"));
    if (zeile < 0)
        return;
    TDurchschnittsertragsListe &liste = Arbeitskopie()->DurchschnittsErtraege;
    TDurchschnittsertragObj *neu = liste.GetNeuesDurchschnittsertragsObj();
    Arbeitskopie()->SetDefaultWertFelderInWertListe(*neu, true);
    neu->SetFruchtNr(m_kulturen->GetWertInt(zeile, TKulturNachSchlageListe::SpFruchtNr));
    neu->SetFruchtName(m_kulturen->GetWert(zeile, TKulturNachSchlageListe::SpFruchtName));
    neu->SetN_Kulisse(m_nKulisse);
    neu->Berechne();
    if (!Aendern([&] { return dialog(*neu); })) {
        // Abbruch: die neue Reihe verschwindet wieder.
        liste.Remove(neu);
        return;
    }
    GridNeuAufbauen(QString::number(quintptr(neu)));
}

QString TFmDurchschnittsErtrag::LoeschFrage(const TDurchschnittsertragObj &reihe)
{
    return QStringLiteral("Soll ") + reihe.FruchtName() + QStringLiteral(" (") + reihe.Get_N_Kulisse_Txt()
           + QStringLiteral(") wirklich gelöscht werden?");
}

void TFmDurchschnittsErtrag::KulturLoeschen()
{
    TDurchschnittsertragObj *reihe = aktuelleReihe();
    if (!reihe)
        return;
    ZeilenLoeschen(LoeschFrage(*reihe), [&] {
        Arbeitskopie()->DurchschnittsErtraege.Remove(reihe);
        return true;
    });
}

bool TFmDurchschnittsErtrag::Exportieren()
{
    if (!Arbeitskopie())
        return false;
    const TBetrieb &b = *Arbeitskopie();
    const QString vorschlag = QDir(TVelmoraPfade::GetLastExportDir())
                                  .filePath(TDurchschnittsertragCsv::DateinameVorschlag(b.BetNR, b.WJVon, m_nKulisse));
    const QString pfad = Meldung::Dienst().SpeicherDatei(QStringLiteral("Durchschnittserträge speichern"), vorschlag,
                                                         QStringLiteral("csv-Dateien (*.csv)"));
    if (pfad.isEmpty())
        return false;
    TVelmoraPfade::SetLastExportDir(QFileInfo(pfad).absolutePath());
    return Meldung::Versuche([&] { TDurchschnittsertragCsv::Schreibe(pfad, b.DurchschnittsErtraege, m_nKulisse); });
}

bool TFmDurchschnittsErtrag::Importieren()
{
    if (!Arbeitskopie())
        return false;
    const QStringList dateien = Meldung::Dienst().Dateien(
        QStringLiteral("Durchschnittserträge importieren:"), TVelmoraPfade::GetLastImportDir(),
        QStringLiteral("csv-Dateien (%1)").arg(TDurchschnittsertragCsv::DateiFilter(m_nKulisse)));
    if (dateien.isEmpty())
        return false;
    const QString pfad = dateien.front();
    TVelmoraPfade::SetLastImportDir(QFileInfo(pfad).absolutePath());
    // Erst die ganze Datei lesen: eine falsche Kopfzeile oder Zeile ändert nichts.
    TDurchschnittsertragCsv::TLeseErgebnis gelesen = TDurchschnittsertragCsv::Lies(pfad, m_nKulisse);
    if (!gelesen.Ok()) {
        Meldung::Fehler(gelesen.Fehler);
        return false;
    }
    bool ueberschreiben = false;
    if (!Arbeitskopie()->DurchschnittsErtraege.GetErtraege(m_nKulisse).Count() == 0) {
        const int wahl = Meldung::Dienst().Auswahl(
            QStringLiteral("Durchschnittserträge importieren:"),
            QStringLiteral("Sollen die vorhandenen Durchschnittserträge überschrieben werden?"),
            {QStringLiteral("überschreiben"), QStringLiteral("Erträge der csv anfügen")});
        if (wahl < 0)
            return false;
        ueberschreiben = wahl == 0;
    }
    // Der Import wird im Betriebsjahr gespeichert und gilt ebenso in der Arbeitskopie, damit ein späteres
    // "&OK" ihn nicht mit dem alten Stand überschreibt; andere offene Änderungen bleiben offen.
    std::vector<std::unique_ptr<TDurchschnittsertragObj>> kopien;
    for (const auto &e : gelesen.Datensaetze) {
        kopien.push_back(std::make_unique<TDurchschnittsertragObj>());
        kopien.back()->CopyFrom(*e);
    }
    QString meldung = QStringLiteral("%1 Durchschnittserträge importiert.").arg(kopien.size());
    if (DM() && Betrieb()) {
        try {
            meldung = TDurchschnittsertragCsv::Importieren(*Betrieb(), *DM(), std::move(gelesen), m_nKulisse,
                                                           ueberschreiben);
        } catch (const std::exception &e) {
            Meldung::Fehler(Meldung::Fehlertext(e));
            return false;
        }
    }
    Aendern([&] {
        TDurchschnittsertragsListe &liste = Arbeitskopie()->DurchschnittsErtraege;
        if (ueberschreiben)
            for (TDurchschnittsertragObj *e : liste.GetErtraege(m_nKulisse))
                liste.Remove(e);
        for (auto &e : kopien) {
            Arbeitskopie()->SetDefaultWertFelderInWertListe(*e, true);
            liste.Add(std::move(e));
        }
        return true;
    });
    Meldung::Info(meldung);
    return true;
}
