#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QStringList>

#include "qtlayer/TChart.h"
#include "qtlayer/TComboBox.h"

namespace {

class ChartAccessible : public QAccessibleWidget {
 public:
  explicit ChartAccessible(TChart* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return static_cast<const TChart*>(widget())->title();
    return QAccessibleWidget::text(t);
  }
};

class ComboAccessible : public QAccessibleWidget {
 public:
  explicit ComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return box()->currentText();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    return QAccessibleWidget::actionNames() << showMenuAction();
  }
  void doAction(const QString& name) override {
    if (name == showMenuAction()) box()->showPopup();
    else QAccessibleWidget::doAction(name);
  }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
  if (className == QLatin1String("TChart")) return new ChartAccessible(static_cast<TChart*>(object));
  if (className == QLatin1String("TComboBox")) return new ComboAccessible(static_cast<QComboBox*>(object));
  return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}
