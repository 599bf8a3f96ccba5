// Qt Designer's "Purgewell" widget: the control at design time, always 40 x 40
// pixels, with its property page ("Version") on the widget's task menu.
#pragma once

#include <QDesignerTaskMenuExtension>
#include <QExtensionFactory>
#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// Registered as a Qt plugin through the metadata IID. Designer reads the members below to place
// the widget in its widget box.
class PurgewellDesignerPlugin final : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
  Q_INTERFACES(QDesignerCustomWidgetInterface)

 public:
  explicit PurgewellDesignerPlugin(QObject* parent = nullptr);

  // Must equal the class in domXml and the PurgewellControl alias that generated forms use.
  QString name() const override { return "PurgewellControl"; }
  QString group() const override { return "Purgewell"; }
  QString toolTip() const override { return "Purgewell Control"; }
  QString whatsThis() const override { return "Shreds files, folders and free space."; }
  // The header that generated form code includes to reach the widget class.
  QString includeFile() const override { return "purgewell_ui.h"; }
  QIcon icon() const override;
  // Not a container, so Designer will not drop child widgets into it.
  bool isContainer() const override { return false; }
  QWidget* createWidget(QWidget* parent) override;
  // False until initialize has registered the task menu factory.
  bool isInitialized() const override { return initialized_; }
  void initialize(QDesignerFormEditorInterface* core) override;
  QString domXml() const override;

 private:
  bool initialized_ = false;
};

// The task menu entry that opens the property page.
class PurgewellTaskMenu final : public QObject, public QDesignerTaskMenuExtension {
  Q_OBJECT
  Q_INTERFACES(QDesignerTaskMenuExtension)

 public:
  // The action is owned by this object. The widget becomes the parent of the dialog the action
  // opens.
  PurgewellTaskMenu(QWidget* widget, QObject* parent);
  // The single action is also the one Designer uses as the widget's default edit action.
  QAction* preferredEditAction() const override { return page_; }
  QList<QAction*> taskActions() const override { return {page_}; }

 private:
  // Not owned: the widget whose task menu this is.
  QWidget* widget_;
  QAction* page_;
};

// Makes a PurgewellTaskMenu for each DesignWidget that Designer asks about.
class PurgewellTaskMenuFactory final : public QExtensionFactory {
  Q_OBJECT

 public:
  // The extension manager is its QObject parent.
  explicit PurgewellTaskMenuFactory(QExtensionManager* parent) : QExtensionFactory(parent) {}

 protected:
  QObject* createExtension(QObject* object, const QString& iid, QObject* parent) const override;
};
