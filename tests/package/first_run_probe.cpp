// Loaded into the installed program with LD_PRELOAD, so that a headless run
// can tell when the window has finished its first run: when the program's
// window shows, the probe listens for its FirstActivationDone signal; then it
// prints the result text of that first drop and closes the window, which ends
// the program the way a user's close does. The program itself is unchanged.
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <cstdio>

namespace {

class FirstRunProbe : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || window_ || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow()) return false;
    window_ = widget;
    if (widget->metaObject()->indexOfSignal("FirstActivationDone()") < 0) {
      std::fprintf(stderr, "first-run probe: the window %s has no FirstActivationDone signal\n",
                   widget->metaObject()->className());
      QCoreApplication::exit(3);
      return false;
    }
    // Queued: the window finishes the work of its activation first.
    connect(widget, SIGNAL(FirstActivationDone()), this, SLOT(Finished()), Qt::QueuedConnection);
    return false;
  }

 private slots:
  void Finished() {
    const auto* result = window_ ? window_->findChild<QLabel*>(QStringLiteral("Label1")) : nullptr;
    QString text = result ? result->text() : QStringLiteral("(no result label)");
    text.replace(QLatin1Char('\r'), QLatin1Char('|')).replace(QLatin1Char('\n'), QLatin1Char('|'));
    std::printf("first run finished: %s\n", text.toUtf8().constData());
    std::fflush(stdout);
    if (window_) window_->close();
  }

 private:
  QPointer<QWidget> window_;
};

void InstallProbe() {
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new FirstRunProbe(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)

#include "first_run_probe.moc"
