#pragma once

#include <QString>
#include <QtGlobal>

// The processing status a request carries. The request stores any value and
// enforces no order; these are the values the system gives meaning to. A new
// request is at TSStatus_Unknown until a pipeline or task first sets one.
using TSStatusType = quint64;

inline constexpr TSStatusType TSStatus_Unknown = 0;
inline constexpr TSStatusType TSStatus_Ready = 1;
inline constexpr TSStatusType TSStatus_Waiting = 2; // queued by the pipeline
inline constexpr TSStatusType TSStatus_Processing = 3; // a task has started
inline constexpr TSStatusType TSStatus_BasicStructureAvailable = 4; // an interim result is available
inline constexpr TSStatusType TSStatus_StructureContentAvailable = 5; // an interim result is available
inline constexpr TSStatusType TSStatus_Finished = 6;
inline constexpr TSStatusType TSStatus_Unavailable = 7; // cannot be produced for these inputs
inline constexpr TSStatusType TSStatus_Canceled = 8;
inline constexpr TSStatusType TSStatus_Failed = 9;

// The constant's name, e.g. "TSStatus_Ready"; "TSStatus_Unknown" for 0 and for
// every value above 9.
QString NSStringFromTSStatusType(TSStatusType status);
