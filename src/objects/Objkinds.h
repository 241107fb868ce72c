// Every object kind a design may hold, entered once at start-up.
#pragma once

// Enters each kind's class in the class registry (for the design-file reader) and its tool's
// creator in the design panel. The program and the tests call it once at start-up; a new kind
// adds its RegisterXxx call here.
void RegisterObjectKinds();
