#include "ui/widgets/gruppenmeldung.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TGruppenMeldung::TGruppenMeldung(const QString &titel, const QString &ueberschrift, const TGruppen &gruppen,
                                 QWidget *parent)
    : QDialog(parent)
    , m_liste(new QTreeWidget(this))
{
    setWindowTitle(titel);
    auto *layout = new QVBoxLayout(this);
    if (!ueberschrift.isEmpty())
        layout->addWidget(new QLabel(ueberschrift, this));
    m_liste->setHeaderHidden(true);
    m_liste->setColumnCount(1);
    m_liste->setUniformRowHeights(true); // tausende Einträge bleiben flüssig
    m_liste->setWordWrap(true);
    QList<QTreeWidgetItem *> zeilen;
    zeilen.reserve(qsizetype(gruppen.size()));
    for (const auto &[text, eintraege] : gruppen) {
        auto *gruppe = new QTreeWidgetItem(QStringList{text});
        QList<QTreeWidgetItem *> kinder;
        kinder.reserve(eintraege.size());
        for (const QString &e : eintraege)
            kinder.append(new QTreeWidgetItem(QStringList{e}));
        gruppe->addChildren(kinder);
        zeilen.append(gruppe);
    }
    m_liste->addTopLevelItems(zeilen);
    layout->addWidget(m_liste);
    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(knoepfe);
    resize(640, 420);
}
