/*
 * Connects the Purgewell design-time widget to Qt Designer. The plugin names the widget, supplies
 * its icon and default XML, and creates DesignWidget instances. On first initialization it
 * registers a factory with Designer's extension manager. That factory gives each DesignWidget a
 * task menu whose one action opens the property page in a modal dialog.
 */
#include "purgewell_designer_plugin.h"

#include <QAction>
#include <QDesignerFormEditorInterface>
#include <QDialog>
#include <QExtensionManager>
#include <QIcon>
#include <QPixmap>
#include <QVBoxLayout>

#include "purgewell_ui.h"

PurgewellDesignerPlugin::PurgewellDesignerPlugin(QObject* parent) : QObject(parent) {}

QIcon PurgewellDesignerPlugin::icon() const {
  // The toolbox icon is the 17 x 16 toolbox picture.
  return QIcon(QPixmap::fromImage(purgewell::ui::ToolboxPicture()));
}

QWidget* PurgewellDesignerPlugin::createWidget(QWidget* parent) {
  return new purgewell::ui::DesignWidget(parent);
}

void PurgewellDesignerPlugin::initialize(QDesignerFormEditorInterface* core) {
  // Designer may call this more than once, so the factory is registered only on the first call.
  if (initialized_) return;
  QExtensionManager* manager = core->extensionManager();
  // The factory's QObject parent is the manager, which therefore owns it.
  manager->registerExtensions(new PurgewellTaskMenuFactory(manager),
                              Q_TYPEID(QDesignerTaskMenuExtension));
  initialized_ = true;
}

QString PurgewellDesignerPlugin::domXml() const {
  // The class matches name(), and the 40 x 40 geometry matches DesignWidget's fixed size.
  return "<ui language=\"c++\"><widget class=\"PurgewellControl\" name=\"PGW1\">"
         "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>40</width>"
         "<height>40</height></rect></property></widget></ui>";
}

PurgewellTaskMenu::PurgewellTaskMenu(QWidget* widget, QObject* parent)
    : QObject(parent), widget_(widget), page_(new QAction("Version...", this)) {
  connect(page_, &QAction::triggered, this, [this] {
    // The dialog lives on the stack and owns the page. exec blocks until the dialog closes, and
    // both are destroyed on return.
    QDialog dialog(widget_);
    dialog.setWindowTitle("Purgewell Properties");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new purgewell::ui::PropertyPage(&dialog));
    dialog.exec();
  });
}

QObject* PurgewellTaskMenuFactory::createExtension(QObject* object, const QString& iid,
                                                   QObject* parent) const {
  // Only task-menu requests for DesignWidget objects get an extension; every other request gets
  // null.
  if (iid != Q_TYPEID(QDesignerTaskMenuExtension)) return nullptr;
  auto* widget = qobject_cast<purgewell::ui::DesignWidget*>(object);
  return widget != nullptr ? new PurgewellTaskMenu(widget, parent) : nullptr;
}
