#!/usr/bin/env bash
# Builds the test programs with ThreadSanitizer and runs the tests that use several threads (locks,
# threads, events, posted events, shared strings, FFT planning, the analyzer's feed beside its
# read-out, generator and envelope swaps, name-table building, state loads and modulator changes
# beside running blocks, the effects' editors updating, painting and editing beside running
# blocks); a data race fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset tsan >/dev/null
# Only the programs the run and run_gui lines below name are built.
cmake --build --preset tsan -j "$(nproc)" \
    --target $(sed -n 's|^run\(_gui\)\{0,1\} \([^ ]*/\)\{0,1\}\([^ /]*\).*|\3|p' scripts/run-thread-tests.sh | sort -u)

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
# A program still running after this many seconds fails the run (SIGKILL 10 s after SIGTERM).
program_timeout=900
run() {
    local program=$1 filter=$2
    timeout --kill-after=10 "$program_timeout" "build/tsan/$program" --gtest_filter="$filter" \
        --gtest_brief=1
}

run foundation/tw_foundation_tests \
    'TwLock*:TwMutex*:TwSemaphore*:TwERWLock*:TwGlobalLock*:TwThread*:TwEvent*:TwCallback*:TwPosted*:TwString*:TwCharBuffer*'
run dsp/tw_dsp_tests \
    'TwFFTTest.ConcurrentPlanningGivesCorrectTransforms:TwAnalyzerPipelineTest.FeedRunsBesideReadOutAndReconfiguration:TwAnalyzerPipelineTest.BusyLocksDropTheBlockAndStayFree:TwEditorSnapshotTest.*:TwAudioHandoverTest.*'
run envelopes/tw_envelopes_tests \
    'TwADSRTest.UpdateSwapsUnderTheLock:TwSignalGeneratorTest.ReadersNeverSeeAHalfWrittenTable'
run xml/tw_xml_tests 'TwEnumNameTableTest.FirstLookupsFromSeveralThreadsBuildOnce:TwContentTest.ReferenceCountHoldsUnderCopiesFromTwoThreads'
run windows/tw_windows_tests 'TwModuleInstanceTest.ConcurrentFirstInstantiationsMakeOneModule:TwWindowsTest*'
run platform/offscreen/tw_platform_offscreen_tests 'TwWindowSystemOffscreenTest.WorkForAWindowDestroyedFirstIsDropped'
run controls/tw_controls_tests 'TwControlInvalidator*'
run plugin/tw_plugin_tests \
    'TwAutomationUpdate*:TwEditorHosting*:TwSpecialParameterTest.AudioThreadAndDeferredWorkMeet:TwPluginTest.DeleteWaitsForThePluginLock:TwProcessingTest.ChangesFromAnotherThreadWhileBlocksRun:TwVst3AdapterThreadTest*:TwVst3PluginFactoryThreadTest*:TwVst2AdapterTest.ModuleSurvivesTheLastInstanceClosingDuringAnEntry:TwVst2AdapterThreadTest*'
run plugins/equalizer/tw_equalizer_tests \
    'TwEqualizerPluginTest.StateLoadsBesideRunningBlocksKeepTheOutputFinite:TwEqualizerPluginTest.TailIsReadBesideSectionRebuilds:TwEqualizerPluginTest.AnalyzerReconfiguredByStateLoadsBesideRunningBlocks:TwBandAutomationTest.HostValuesFromTwoThreadsBesideRunningBlocks:TwBandAutomationTest.EditorShapeReadsBesideHostChangesAndBlocks'
run plugins/compressor/tw_compressor_tests 'TwCompressorThreadTest*:CompressorEditorTest.DrawnCustomCurveChangesTheTransferAtThreeLevels:CompressorEditorTest.SideChainButtonSwitchesTheFilterAndOpensThePanel'
run plugins/limiter/tw_limiter_tests 'LimiterEditorTest.UpdateTicksRepaintOnlyWhatChanged'
run plugins/tuner/tw_tuner_tests 'TwTunerEditorTest.UpdatesBesideRunningBlocksTakeNoLock'
run plugins/auto_pitch/tw_auto_pitch_tests 'TwAutoPitchEditorTest.IndicatorFollowsTheDetectedNote:TwAutoPitchEditorTest.RootButtonsApplyTheChosenScaleTypeAndResetRestoresAll'
run plugins/wave_shaper/tw_wave_shaper_tests 'WaveShaperEditorTest.ShapesSetBesideRunningBlocksReachThemWhole:WaveShaperEditorTest.DrawnCurveChangesTheOutput'
run plugins/modulation/tw_modulation_tests 'Effects/LFOShapeEditorTest.*:RingModulatorShapeEditorTest.*'
run plugins/oscillator/tw_oscillator_tests 'TwOscillatorEditorTest.KeyClickSetsTheNoteAndThePitch:TwOscillatorEditorTest.MidiNoteMovesTheKeyboardWhenItPaints'
run plugins/noise_generator/tw_noise_generator_tests 'TwNoiseGeneratorTest.ProbabilityDecidesClicksAndStairs'
run plugins/analyzer/tw_analyzer_plugin_tests \
    'TwAnalyzerAnalysisFeedTest.TheWorkerHandsFramesOverByItself:TwAnalyzerEditorTest.BlocksAndTheWorkerRunBesideEditorsOpeningAndClosing:TwAnalyzerEditorTest.StateLoadsRunBesidePaints'
run plugins/modulators/tw_modulators_tests \
    'TwGeneratorAudioEffectPluginThreadTest*:TwModulatorEditorTest.CopyAndPasteUseTheClipboardOutsideTheLocks'
run effect/editor/tw_effect_editor_tests 'EffectEditorTest.EnabledFlagChangesFromTheAudioThreadReachThePanel'

# Every GUI test program whole, each bounded in time: a window's control tree is entered only on
# the GUI thread (the tree takes no lock), beside the invalidator thread, the posted events, the
# force-execute thread and the X11 tests' display server; the meters' audio-side feed beside
# their paint.
run_gui() {
    local program=$1
    timeout -k 10 600 "build/tsan/$program" --gtest_brief=1
}
run_gui controls/tw_controls_tests
run_gui styles/tw_styles_tests
run_gui layout/tw_layout_tests
run_gui graphs/tw_graphs_tests
run_gui platform/offscreen/tw_platform_offscreen_tests
run_gui platform/x11/tw_platform_x11_tests
