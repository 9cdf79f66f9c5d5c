#include "ui/forms/listenformular.h"

#include "core/zahltext.h"
#include "farm/frucht.h"
#include "farm/pflanzenschutzgabe.h"
#include "farm/schlag.h"
#include "ui/forms/fmschlagfilter.h"
#include "ui/widgets/flusslayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <utility>

TFmListenFormular::TFmListenFormular(QWidget *owner, const TFormularKontext &kontext)
    : TFmArbeitsformular(owner, kontext)
    , m_modell(new TRGridModell(this))
    , m_gitter(new TRGridAnsicht(this))
    , m_infoZeile(new QLabel(this))
    , m_tastaturHilfe(new QPlainTextEdit(this))
    , m_btFiltern(new QPushButton(QStringLiteral("&Filtern"), this))
    , m_btAlleZeigen(new QPushButton(QStringLiteral("&Alle zeigen"), this))
    , m_unterGitter(new TFlussLayout)
{
    auto *oben = new QHBoxLayout;
    oben->addWidget(m_btFiltern);
    oben->addWidget(m_btAlleZeigen);
    oben->addWidget(m_infoZeile, 1);
    m_tastaturHilfe->setReadOnly(true);
    m_tastaturHilfe->setFocusPolicy(Qt::NoFocus);
    m_tastaturHilfe->setMaximumWidth(320);
    m_tastaturHilfe->hide();
    oben->addWidget(m_tastaturHilfe);
    Inhalt()->addLayout(oben);
    m_gitter->setModel(m_modell);
    Inhalt()->addWidget(m_gitter, 1);
    // Rückgängig nimmt das letzte Löschen zurück, bis gespeichert wird (auch mit Strg+Z).
    m_btRueckgaengig = new QPushButton(QStringLiteral("Rückgängig"), this);
    m_btRueckgaengig->setToolTip(QStringLiteral("Die zuletzt gelöschten Zeilen wiederherstellen (Strg+Z)"));
    m_btRueckgaengig->setEnabled(false);
    m_unterGitter->insertWidget(-1, m_btRueckgaengig);
    connect(m_btRueckgaengig, &QPushButton::clicked, this, [this] { Rueckgaengig(); });
    // Die Bearbeitungsknöpfe stehen unter dem Rollbereich: sie bleiben auch im kleinen Fenster sichtbar.
    Fuss()->addLayout(m_unterGitter);

    connect(m_btFiltern, &QPushButton::clicked, this, [this] { Filtern(); });
    connect(m_btAlleZeigen, &QPushButton::clicked, this, [this] { AlleZeigen(); });
    connect(m_gitter, &TRGridAnsicht::BearbeitenAngefordert, this, &TFmListenFormular::GewaehlteBearbeiten);
    connect(m_gitter, &TRGridAnsicht::HinzufuegenAngefordert, this, [this] { Hinzufuegen(); });
    connect(m_gitter, &TRGridAnsicht::LoeschenAngefordert, this, [this] { Loeschen(); });
}

TRGridAnsicht *TFmListenFormular::SummenGitter()
{
    if (!m_summenGitter) {
        m_summenModell = new TRGridModell(this);
        m_summenGitter = new TRGridAnsicht(this);
        m_summenGitter->setModel(m_summenModell);
        m_summenGitter->setMaximumHeight(3 * m_summenGitter->fontMetrics().height() + 12);
        Inhalt()->insertWidget(Inhalt()->indexOf(m_gitter) + 1, m_summenGitter);
        m_gitter->SummenGitterAnbinden(m_summenGitter);
    }
    return m_summenGitter;
}

bool TFmListenFormular::FilterAnwenden(bool ohneDialog)
{
    if (!Arbeitskopie())
        return false;
    TSchlagFilterErgebnis ergebnis;
    if (!TFmSchlagFilter::Instanz().SchlagFilterAnwenden(Arbeitskopie()->Schlaege, *Arbeitskopie(), ohneDialog, ergebnis))
        return false;
    m_filterErgebnis = std::move(ergebnis);
    m_gefiltert = true;
    return true;
}

void TFmListenFormular::FilterBeimOeffnen()
{
    if (TFmSchlagFilter::Instanz().Beibehalten())
        FilterAnwenden(true);
}

bool TFmListenFormular::SchlagSichtbar(const TSchlag *schlag) const
{
    return !m_gefiltert
           || std::find(m_filterErgebnis.Schlaege.begin(), m_filterErgebnis.Schlaege.end(), schlag)
                  != m_filterErgebnis.Schlaege.end();
}

bool TFmListenFormular::KulturSichtbar(const TFrucht *kultur) const
{
    return !m_gefiltert
           || std::find(m_filterErgebnis.Kulturen.begin(), m_filterErgebnis.Kulturen.end(), kultur)
                  != m_filterErgebnis.Kulturen.end();
}

void TFmListenFormular::keyPressEvent(QKeyEvent *e)
{
    // Strg+Z im Formular (das Gitter reicht die Taste weiter): letztes Löschen zurücknehmen.
    if (e->matches(QKeySequence::Undo)) {
        Rueckgaengig();
        e->accept();
        return;
    }
    TFmArbeitsformular::keyPressEvent(e);
}

void TFmListenFormular::ListenErsetzt()
{
    // Das Filterergebnis zeigte auf die ersetzten Schläge und Kulturen: mit denselben Kriterien neu filtern.
    if (m_gefiltert && !FilterAnwenden(true)) {
        m_gefiltert = false;
        m_filterErgebnis = {};
    }
}

void TFmListenFormular::Filtern()
{
    if (FilterAnwenden(false))
        GridNeuAufbauen();
}

void TFmListenFormular::AlleZeigen()
{
    m_gefiltert = false;
    m_filterErgebnis = {};
    GridNeuAufbauen();
}

void TFmListenFormular::SetSpalten(std::vector<TRGridSpalte> spalten)
{
    m_spalten = std::move(spalten);
}

void TFmListenFormular::SetSchluesselSpalten(std::vector<int> spalten)
{
    m_gitter->SetSchluesselSpalten(std::move(spalten));
}

QString TFmListenFormular::LageName() const
{
    QString name = QString::fromLatin1(metaObject()->className());
    if (Kontext().Modus != 0)
        name += u'_' + QString::number(Kontext().Modus);
    return name;
}

void TFmListenFormular::SetTastaturHilfe(const QStringList &zeilen)
{
    m_tastaturHilfe->setPlainText(zeilen.join(u'\n'));
    // So hoch, dass jede Zeile der Hilfe zu lesen ist.
    const int hoehe = int(zeilen.size()) * m_tastaturHilfe->fontMetrics().lineSpacing()
                      + 2 * int(m_tastaturHilfe->document()->documentMargin()) + 2 * m_tastaturHilfe->frameWidth() + 2;
    m_tastaturHilfe->setFixedHeight(hoehe);
    // ... und so breit, dass keine Zeile umbricht.
    int breite = 0;
    for (const QString &z : zeilen)
        breite = std::max(breite, m_tastaturHilfe->fontMetrics().horizontalAdvance(z));
    m_tastaturHilfe->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_tastaturHilfe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tastaturHilfe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tastaturHilfe->setMaximumWidth(QWIDGETSIZE_MAX);
    m_tastaturHilfe->setFixedWidth(breite + 2 * int(m_tastaturHilfe->document()->documentMargin())
                                   + 2 * m_tastaturHilfe->frameWidth() + 6);
    m_tastaturHilfe->setVisible(!zeilen.isEmpty());
}

QPushButton *TFmListenFormular::BearbeitungsKnopf(const QString &text, std::function<void()> aktion)
{
    auto *b = new QPushButton(text, this);
    // vor "Rückgängig"
    m_unterGitter->insertWidget(m_unterGitter->indexOf(m_btRueckgaengig), b);
    connect(b, &QPushButton::clicked, this, [aktion = std::move(aktion)] { aktion(); });
    return b;
}

void TFmListenFormular::SetFilterKnoepfeSichtbar(bool sichtbar)
{
    m_btFiltern->setVisible(sichtbar);
    m_btAlleZeigen->setVisible(sichtbar);
}

void TFmListenFormular::GridNeuAufbauen(const QString &kennungWaehlen)
{
    QString kennung = kennungWaehlen;
    if (kennung.isEmpty()) {
        const QModelIndex aktuell = m_gitter->currentIndex();
        if (const TGridZeile *z = m_modell->Zeile(aktuell.row()); z && aktuell.isValid())
            kennung = z->Kennung;
    }
    m_gitter->setUpdatesEnabled(false);
    const int vertikal = m_gitter->verticalScrollBar()->value();
    const int horizontal = m_gitter->horizontalScrollBar()->value();
    m_gitter->clearSelection();

    if (m_gitter->LageName().isEmpty())
        m_gitter->SetLageName(LageName());
    m_modell->SetSpalten(SpaltenErstellen());
    m_modell->SetZeilen(ZeilenErstellen());
    if (m_summenModell) {
        m_summenModell->SetSpalten(m_modell->Spalten());
        m_summenModell->SetZeilen(SummenZeilenErstellen());
    }

    m_gitter->SpaltenAnpassen();
    m_gitter->verticalScrollBar()->setValue(vertikal);
    m_gitter->horizontalScrollBar()->setValue(horizontal);
    const int zeile = m_modell->ZeileMitKennung(kennung);
    if (zeile >= 0) {
        m_gitter->setCurrentIndex(m_modell->index(zeile, 0));
        m_gitter->selectRow(zeile);
        // Die gewählte Zeile bleibt im Bild (steht sie schon darin, rollt nichts).
        m_gitter->scrollTo(m_modell->index(zeile, 0), QAbstractItemView::EnsureVisible);
    } else if (!m_gitter->currentIndex().isValid() && m_modell->Zeile(0)) {
        // Ohne gemerkte Zeile steht die Tastatur auf der ersten, damit eine Zeile den Fokus zeigt.
        m_gitter->setCurrentIndex(m_modell->index(0, 0));
    }
    m_btRueckgaengig->setEnabled(KannRueckgaengig());
    m_infoZeile->setText(InfoText());
    m_infoZeile->setStyleSheet(InfoWarnung() ? QStringLiteral("QLabel { color: red; font-weight: bold; }") : QString());
    m_gitter->setUpdatesEnabled(true);
}

namespace {

// Wie genau eine Zeile das Ziel trifft: 3 der Eintrag, 2 die Kultur, 1 der Schlag, 0 nicht.
int treffer(const TGridZeile &z, const TZeilenZiel &ziel)
{
    int stufe = 0;
    for (const auto &[herkunft, quelle] : z.Quellen) {
        if (const auto *p = dynamic_cast<const TPflanzenSchutzGabe *>(quelle)) {
            if (ziel.EintragNr >= 0 && p->PSM_ID() == ziel.EintragNr)
                stufe = std::max(stufe, 3);
        } else if (const auto *f = dynamic_cast<const TFrucht *>(quelle)) {
            if (ziel.FruchtID >= 0 && f->Schlag_ID() == ziel.SchlagID && f->Frucht_ID() == ziel.FruchtID)
                stufe = std::max(stufe, 2);
        } else if (const auto *s = dynamic_cast<const TSchlag *>(quelle)) {
            if (s->ID() == ziel.SchlagID)
                stufe = std::max(stufe, 1);
        }
    }
    return stufe;
}

} // namespace

bool TFmListenFormular::ZeileZeigen(const TZeilenZiel &ziel)
{
    if (ziel.SchlagID < 0 && ziel.EintragNr < 0)
        return false;
    // Die erste Zeile mit dem besten Treffer; in einem Baum steht die Kultur vor ihren Einträgen.
    const auto suchen = [&]() -> std::pair<int, int> {
        int beste = -1, stufe = 0;
        for (int i = 0; i < m_modell->ZeilenAnzahl(); ++i)
            if (const int t = treffer(*m_modell->Zeile(i), ziel); t > stufe) {
                stufe = t;
                beste = i;
            }
        return {beste, stufe};
    };
    const int gesucht = ziel.EintragNr >= 0 ? 3 : ziel.FruchtID >= 0 ? 2 : 1;
    auto [zeile, stufe] = suchen();
    if (stufe < gesucht && m_gefiltert) {
        AlleZeigen();
        std::tie(zeile, stufe) = suchen();
    }
    if (stufe < gesucht && m_modell->IstBaum()) {
        m_modell->AllesAufklappen(true);
        std::tie(zeile, stufe) = suchen();
    }
    if (zeile < 0)
        return false;
    GridNeuAufbauen(m_modell->Zeile(zeile)->Kennung);
    m_gitter->scrollTo(m_gitter->currentIndex());
    m_gitter->setFocus();
    return true;
}

void TFmListenFormular::GewaehlteBearbeiten()
{
    std::vector<const TGridZeile *> zeilen;
    for (int i : m_gitter->AusgewaehlteZeilen())
        if (const TGridZeile *z = m_modell->Zeile(i))
            zeilen.push_back(z);
    if (!zeilen.empty())
        Bearbeiten(zeilen);
}

QString TFmListenFormular::SchlagInfoText(int anzahl, double flaeche, bool filterAktiv)
{
    QString t = TSchlagListe::AnzahlText(anzahl, flaeche);
    if (filterAktiv)
        t += QStringLiteral(" Filter aktiv!");
    return t;
}
