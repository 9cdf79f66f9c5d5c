#include "ui/forms/fmkartenimport.h"

#include "ui/widgets/meldung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString Keine = QStringLiteral("–");

} // namespace

TFmKartenImport::TFmKartenImport(QWidget *parent, TBetrieb &betrieb, TDM &dm, TGrenzDatei datei)
    : QDialog(parent)
    , m_import(betrieb, std::move(datei))
    , m_dm(dm)
    , m_neue(new QCheckBox(QStringLiteral("Nicht zugeordnete Flächen als neue Schläge anlegen"), this))
    , m_vorschau(new QTableWidget(this))
    , m_info(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Feldgrenzen einlesen"));
    auto *layout = new QVBoxLayout(this);
    const TGrenzDatei &d = m_import.Datei();
    layout->addWidget(new QLabel(QStringLiteral("Datei: %1 (Ebene %2, %3 Flächen, EPSG %4 → %5)")
                                     .arg(d.Datei, d.Ebene)
                                     .arg(d.Objekte.size())
                                     .arg(d.QuellEPSG)
                                     .arg(d.ZielEPSG),
                                 this));
    auto *form = new QFormLayout;
    static const QString beschriftung[5] = {QStringLiteral("FLIK:"), QStringLiteral("Nr. im Flächenantrag:"),
                                            QStringLiteral("Schlagname:"), QStringLiteral("Fläche (ha):"),
                                            QStringLiteral("Nutzungscode:")};
    for (int i = 0; i < 5; ++i) {
        auto *c = new QComboBox(this);
        c->addItem(Keine);
        c->addItems(d.Attribute);
        const QString vorschlag = m_import.Zuordnung().Feld(i);
        c->setCurrentIndex(vorschlag.isEmpty() ? 0 : int(d.Attribute.indexOf(vorschlag)) + 1);
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            TAttributZuordnung z;
            for (int k = 0; k < 5; ++k)
                z.Feld(k) = m_zuordnung[size_t(k)]->currentIndex() > 0 ? m_zuordnung[size_t(k)]->currentText() : QString();
            m_import.SetZuordnung(z);
            vorschauAufbauen();
        });
        m_zuordnung[size_t(i)] = c;
        form->addRow(beschriftung[i], c);
    }
    layout->addLayout(form);
    m_neue->setChecked(m_import.NeueAnlegen());
    connect(m_neue, &QCheckBox::toggled, this, [this](bool ja) {
        m_import.SetNeueAnlegen(ja);
        vorschauAufbauen();
    });
    layout->addWidget(m_neue);
    m_vorschau->setColumnCount(7);
    m_vorschau->setHorizontalHeaderLabels({QStringLiteral("Objekt"), QStringLiteral("Aktion"), QStringLiteral("Name"),
                                           QStringLiteral("FLIK"), QStringLiteral("Fläche Geometrie (ha)"),
                                           QStringLiteral("Schlag"), QStringLiteral("Hinweis")});
    m_vorschau->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vorschau->horizontalHeader()->setStretchLastSection(true);
    m_vorschau->verticalHeader()->hide();
    layout->addWidget(m_vorschau, 1);
    layout->addWidget(m_info);
    auto *knoepfe = new QDialogButtonBox(this);
    knoepfe->addButton(QStringLiteral("&Übernehmen"), QDialogButtonBox::AcceptRole);
    knoepfe->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] {
        if (Meldung::Versuche([this] { Uebernehmen(); }))
            accept();
    });
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(knoepfe);
    resize(900, 600);
    vorschauAufbauen();
}

void TFmKartenImport::vorschauAufbauen()
{
    const std::vector<TImportVorschauZeile> zeilen = m_import.Vorschau();
    m_vorschau->setRowCount(int(zeilen.size()));
    int markiert = 0;
    for (int r = 0; r < int(zeilen.size()); ++r) {
        const TImportVorschauZeile &z = zeilen[size_t(r)];
        QStringList hinweis;
        if (!z.Info.isEmpty())
            hinweis.append(z.Info);
        hinweis.append(z.Hinweise);
        const QString werte[7] = {QString::number(z.Zeile), z.Aktion, z.Name, z.FLIK, z.Flaeche, z.Ziel, hinweis.join(QStringLiteral("; "))};
        for (int c = 0; c < 7; ++c) {
            auto *item = new QTableWidgetItem(werte[c]);
            if (z.Hervorgehoben)
                item->setBackground(QColor(0xff, 0xd8, 0xd0));
            m_vorschau->setItem(r, c, item);
        }
        markiert += z.Hervorgehoben;
    }
    m_vorschau->resizeColumnsToContents();
    m_info->setText(QStringLiteral("%1 Änderungen, %2 markierte Zeilen (Abweichung der Fläche über 2 % oder nicht eindeutig).")
                        .arg(m_import.AnzahlAenderungen())
                        .arg(markiert));
}

QString TFmKartenImport::Uebernehmen()
{
    m_meldung = m_import.Uebernehmen(m_dm);
    return m_meldung;
}
