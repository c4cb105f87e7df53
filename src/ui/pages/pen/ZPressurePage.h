// The pressure part of the pen page: the curve editor with its reset button, the pressure
// test canvas with its clear button, and the live pressure bar with the pen's maximum above
// it. Under them the live readouts: the raw pressure, its value after the curve, and the
// peak of the last stroke (also marked on the bar).
#pragma once

#include <QWidget>

#include <functional>

#include "app/ICmdMsgHandler.h"

class QLabel;
class ZPressureControlUI;
class ZPressureTestUI;
class ZSettingsDocument;
class ZVProgressBarUI;

class ZPressurePage : public QWidget, public ICmdMsgHandler {
    Q_OBJECT

public:
    static constexpr int kBarMaximum = 200;

    explicit ZPressurePage(QWidget* parent);

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;
    // Reads the current pen record and shows its curve; a record without one gets the
    // default first (once: a pen whose default is no curve stays without).
    void Reload();
    // Clicks on the editor and the canvas are dropped while this says the key function
    // editor is shown.
    void SetKeyEditorShown(std::function<bool()> shown);
    // Whether the pointer is over the canvas; the cursor's position when not set.
    void SetPointerOverCanvas(std::function<bool()> over) { m_pointerOverCanvas = std::move(over); }

    ZPressureControlUI* CurveEditor() const { return m_curve; }
    ZPressureTestUI* Canvas() const { return m_canvas; }

private:
    QWidget* BuildCurveColumn();
    QWidget* BuildTestColumn();
    QWidget* BuildBarColumn();
    QWidget* BuildReadouts();
    void OnPressure(const Json::Value& payload);
    void ShowReadouts(std::uint32_t pressure);
    bool PointerOverCanvas() const;
    ZSettingsDocument& Document() const;

    ZPressureControlUI* m_curve = nullptr;
    ZPressureTestUI* m_canvas = nullptr;
    ZVProgressBarUI* m_bar = nullptr;
    QLabel* m_maxLabel = nullptr;
    QLabel* m_rawValue = nullptr;
    QLabel* m_curvedValue = nullptr;
    QLabel* m_peakValue = nullptr;
    std::function<bool()> m_pointerOverCanvas;
};
