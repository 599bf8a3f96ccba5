/*
 * Builds the About box in its constructor. A logo drawn for the screen's pixel ratio in the
 * palette's text color sits beside a column of word-wrapped labels, and an OK button accepts the
 * dialog. Every widget is parented to the dialog, which owns it.
 */
#include "about_dialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_frame.h"
#include "product_logo.h"
#include "translation.h"

namespace corvane {

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("frmAbout");
  setWindowTitle(Tr("About Corvane"));
  SetFixedBorder(this);
  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(
      QPixmap::fromImage(ProductLogo(devicePixelRatioF(), palette().color(QPalette::WindowText))));
  // Each label gets an object name for lookup and word wrap, so long lines break at the layout's
  // width.
  auto label = [this](const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
  };
  QLabel* title = label("lblTitle", "Corvane");
  QFont big = title->font();
  // The title is 1.6 times the default size, e.g. 9 pt becomes 14.4 pt.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  title->setFont(big);
  // The version is a marked constant, translated here.
  QLabel* version = label("lblVersion", Tr(kAboutVersion));
  QLabel* owner_line =
      label("lblCopyright", Tr("Copyright \u00a9 Quintelle, Inc.  All rights reserved."));
  QLabel* trademark =
      label("lblTrademark", Tr("Corvane and Purgewell are trademarks of Quintelle, Inc."));
  QLabel* warning = label(
      "lblWarning", Tr("Warning: this computer program is protected by copyright law and "
                       "international treaties.  Unauthorized reproduction or distribution of "
                       "this program, or any portion of it, may result in severe civil and "
                       "criminal penalties, and will be prosecuted to the maximum extent "
                       "possible under the law."));
  // The minimum width keeps the wrapped warning from shrinking to a narrow column.
  warning->setMinimumWidth(360);
  auto* ok = new QPushButton(Tr("&OK"), this);
  ok->setObjectName("cmdOK");
  ok->setAccessibleName("OK");
  // As the default button, OK is pressed by Enter.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* text = new QVBoxLayout;
  text->addWidget(title);
  text->addWidget(version);
  text->addSpacing(8);
  text->addWidget(owner_line);
  text->addWidget(trademark);
  text->addSpacing(8);
  text->addWidget(warning);
  auto* top = new QHBoxLayout;
  top->addWidget(image, 0, Qt::AlignTop);
  // The text column takes all the extra width; the image keeps its own size at the top.
  top->addLayout(text, 1);
  QHBoxLayout* buttons = ButtonRow({ok});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
}

}  // namespace corvane
