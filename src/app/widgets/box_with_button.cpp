#include "widgets/box_with_button.h"

#include <QHBoxLayout>
#include <QWidget>

namespace velquor {

QWidget *boxWithButton(QWidget *box, QWidget *button, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(box, 1);
    l->addWidget(button);
    return w;
}

} // namespace velquor
