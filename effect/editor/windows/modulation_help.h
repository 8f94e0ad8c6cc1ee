// The help texts shared by the windows that set a modulation's range: the controller editor's
// rows and the multiparameter editor's parameter list.
#pragma once

inline constexpr char TwModulationParameterHelp[] =
    "<name>Parameter</name> defines target parameter being controlled. The set contains all "
    "automatable parameters.";
inline constexpr char TwModulationValueHelp[] =
    "<name>Value</name> defines center value of the modulation.";
inline constexpr char TwModulationDepthHelp[] =
    "<name>Depth</name> defines modulation range, size of the interval from which the values are "
    "used. Higher depth causes higher modulation and more audible effect.";
inline constexpr char TwModulationInvertHelp[] =
    "<name>Invert</name> checkbox inverts the modulator shape, so minimum becomes maximum etc.";

// How the value, the depth and the range mode give the interval a modulation covers.
inline constexpr char TwRangeModeHelp[] =
    "<name>Range mode</name> defines from which range are the values taken. <p><value>Up and "
    "down</value> mode makes the values go above and below selected <reference>Value</reference>, "
    "which is considered the center. The interval is compressed if necessary. For example, when "
    "value is 10% and range 100%, possible outputs are going from 0% to 20%, thus maximal "
    "interval around 10%.<p><value>Full range mode</value> is similar, except the interval is "
    "never compressed, so the selected value may not be the center anymore. For example, when "
    "value is 10% and range 50%, possible outputs are going from 0% to 50%. But if value is 50%, "
    "then the interval is from 25% to 75%.<p><value>Up/down only mode</value> goes from the "
    "selected value up/down only. For example, when value is 10% and range 50%, possible outputs "
    "are going from 10% to 60% in up only mode.<p><value>Interval mode</value> is the most "
    "simple and simply goes between specified value and maximal value.";
