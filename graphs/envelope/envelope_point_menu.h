// TwEnvelopeGraphMenu: the pop-up of the envelope graph that edits the envelope's editing
// settings and the properties of a list of points, and offers the point commands.
#pragma once

#include "graphs/envelope/envelope_graph.h"
#include "layout/dialogs/viewer_window.h"

#include <cstdint>
#include <vector>

class TwButton;
class TwCheckBox;
class TwGraphEditor;
class TwSelector;

// Built on the stack for one right-button release, run once by ExecuteMenu and destroyed. Every
// property change applies at once to the listed points under the graph's lock and is announced
// through the graph's change event (PostNotify). GUI thread.
class TwEnvelopeGraphMenu : public TwWindowMenu {
public:
    // Results of the command buttons that end the modal run.
    static constexpr std::int32_t InsertResult = 10;
    static constexpr std::int32_t ClearResult = 12;

    TwEnvelopeGraphMenu(TwGraphEditor& editor, TwEnvelopeGraph& graph, TwPoint position,
                        std::vector<TwEnvelopePoint*> points, bool offerInsert);
    ~TwEnvelopeGraphMenu() override;

    // Places the menu at the mouse, runs it modally and carries out the chosen command.
    std::int32_t ExecuteMenu();
    // Carries out a modal result: Insert point, Clear points; any other result is returned as
    // result - 12.
    std::int32_t ApplyResult(std::int32_t result);
    // Posts the graph's change event and repaints the graph editor.
    void PostNotify() override;

    const TwString& GetTitle() const noexcept { return title; }
    // The item of that name (the three "Clear" buttons by their captions); null when absent.
    TwControl* FindItem(const char* name) const;
    TwButton* GetClearPointsButton() const noexcept { return clearPoints; }
    TwButton* GetClearCurvatureButton() const noexcept { return clearCurvature; }
    TwButton* GetClearSmoothingButton() const noexcept { return clearSmoothing; }
    TwSelector* GetShapeSelector() const noexcept { return shapeSelector; }

    // Handlers of the items (public for the owners' key bindings and the tests).
    void OnGlobalChange(const TwOnNotifyParams& params);
    void OnLockChange(const TwOnNotifyParams& params);
    void OnCurvatureChange(const TwOnNotifyParams& params);
    void OnLockSidesChange(const TwOnNotifyParams& params);
    void OnProportionalChange(const TwOnNotifyParams& params);
    void OnSmoothnessCheckChange(const TwOnNotifyParams& params);
    void OnStepSequencer(const TwOnClickParams& params);
    void OnDistribute(const TwOnClickParams& params);
    void OnRandomize(const TwOnClickParams& params);
    void OnClearCurvature(const TwOnClickParams& params);
    void OnClearSmoothing(const TwOnClickParams& params);

    // The states of the check boxes (0 or 1) and the shape selector, which are bound to them.
    struct Choices {
        std::int32_t drawingMode = 0;
        std::int32_t locked = 0;
        std::int32_t snapX = 0;
        std::int32_t snapY = 0;
        std::int32_t lockSides = 0;
        std::int32_t proportional = 0;
        std::int32_t faster = 0;
        std::int32_t shape = 0;
    };
    const Choices& GetChoices() const noexcept { return choices; }

private:
    void Build(bool offerInsert);
    // Runs the change on every listed point under the graph's lock, then PostNotify.
    template <typename Change>
    void ChangePoints(const char* where, Change change);

    TwGraphEditor& editor;
    TwEnvelopeGraph& graph;
    TwEnvelope& envelope;
    std::vector<TwEnvelopePoint*> points;
    int lockedCount = 0;
    TwPoint position;
    TwString title;
    TwCheckBox* snapX = nullptr; // children, owned by the tree; the snap boxes may be absent
    TwCheckBox* snapY = nullptr;
    TwButton* clearPoints = nullptr;
    TwButton* clearCurvature = nullptr;
    TwButton* clearSmoothing = nullptr;
    TwSelector* shapeSelector = nullptr;
    Choices choices;
};
