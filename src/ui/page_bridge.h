// What the window does differently when it is a browser page rather than a
// desktop window: the browser's turns during a drop, downloads instead of a
// file dialog, the page's own text for screen readers, and boxes that a
// page cannot wait in. src/CMakeLists.txt builds one of its two
// implementations: page_bridge_browser.cpp or page_bridge_desktop.cpp.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>

#include "report/run_report.h"
#include "sim/fast_drop.h"

class QMessageBox;
class QObject;
class QWidget;

namespace buffon {

// In a browser the page is painted, and its input read, only once the
// program has returned to the browser: a long run there goes as steps that
// the browser's event loop calls. RunInTurns calls step from it again and
// again, each call a turn of its own after which the page is painted and
// its input delivered, until step returns false or context is deleted, and
// returns true; a hidden tab's turns keep their pace. On a desktop it
// returns false and the caller runs the loop itself.
bool RunInTurns(QObject* context, std::function<bool()> step);

// In a browser, the page's counting workers, one a core, each running the
// fast drop's counting loop of its own, are started (they are ready a
// moment later); on a desktop, where the drop has threads, does nothing.
void StartCountingWorkers();

// In a browser whose counting workers are ready, counts the fast drop of
// run's NeedleCount needles from the generator state `start` on them, in
// chunks, and returns true: once every chunk's cells are in, after the
// caller has returned, done is called with the drop's shares and the
// cells, for FastDropShares::Finish (unless context was deleted). False
// where there are no workers (on a desktop, a page whose workers failed or
// are still starting) or the drop is too short to pay for them: the caller
// then drops the needles itself. A worker that fails during a drop leaves
// its chunks to the others, or to the page itself when none is left.
bool CountFastOnWorkers(QObject* context, const RunState& run, uint32_t start,
                        std::function<void(const FastDropShares& shares, const uint32_t* cells)> done);

// Whether the window is the page's: placed at its top-left, framed by it.
bool WindowIsThePage();

// In a browser the page's canvas is sized to the window, in the page's own
// pixels, so that all of the window is on the page and the page scrolls
// where the browser shows less of it; on a desktop does nothing.
void FitPageTo(QSize size);

// The part of the page the browser shows, in the page's pixels, which a
// window starting on a narrow screen (a phone) is fitted to; on a desktop
// an empty size.
QSize PageViewport();

// In a browser, from the call on, a change of the page's pixel ratio (the
// browser zoomed, the page taken to a screen of another density) gives the
// canvas as many pixels as the new ratio asks and repaints the window whole
// at it; on a desktop, where the screens tell the window, does nothing.
void RepaintOnPixelRatioChange();

// In a browser, sets the text of the page's element with this id (the
// result's live region, the table's text, the alert); on a desktop does nothing.
void ShowInPage(const char* id, const QString& text);

// In a browser, which has no folders of the program's own to save into,
// the browser downloads the bytes as a file of this name, and true is
// returned; on a desktop nothing is done and the caller asks for a path.
bool DownloadInstead(const QByteArray& bytes, const QString& name);

// In a browser, the page's plain HTML stand-ins for the first page's
// controls (the count, the spacing, the length, the two drop buttons, STOP)
// are kept in step with the window's, found by their layout names, and what
// is done with them is done to the window's: screen readers reach the page's
// elements, never the canvas. On a desktop does nothing.
void MirrorInPage(QWidget* window);
// In a browser, writes the run into the page's address (its seed and the
// settings that differ from the start's), in place of the history's entry,
// so that a reload or the address shared repeats it; on a desktop does nothing.
void ShowRunInAddress(const RunSettings& run);

// In a browser, the page's address that repeats this run, for the copied
// result; on a desktop empty, and the result names the command instead.
QString RepeatLink(const RunSettings& run);

// Opens the address in the browser: from a page in a new tab that has no
// hold on the page that opened it.
bool OpenAddress(const QUrl& address);

// In a browser, a right click or a long touch on the page's canvas opens the
// menu of the window's control under it (Qt 6.4's browser platform closes
// the menu its own right press opens), and the page's buttons beside the
// canvas (each with a data-action name) call pressed with their name; a
// wheel no control of the window took, and a touch swipe, scroll the page;
// on a desktop does nothing.
void TakePageInput(QWidget* window, std::function<void(const QString& action)> pressed);

// In a browser, moves the keyboard from the canvas to the page's next
// element (forward) or the one before, as Tab does between a page's
// elements, and returns true; on a desktop returns false.
bool LeaveToPage(bool forward);

// Shows the box and returns at once; the box keeps input from the window
// behind it until it is closed, and is deleted then.
void OpenBox(QMessageBox* box);

// Shows the box and returns once it is closed, then deletes it; a page,
// which cannot wait, opens it as OpenBox does and goes on.
void ShowBoxAndWait(QMessageBox* box);

}  // namespace buffon
