#pragma once

// The flat host layer: one free function per host operation. Each forwards to the installed host
// backend (JNI, desktop or recording). With no backend installed, log lines go to the engine log
// and every query yields its empty result.

void printDebugLogJNI(const char* tag, const char* message);
