// One program on one PC: the four subsystems wired together.
#pragma once

#include "browser/browser.h"
#include "input/line_input.h"
#include "platform/pc.h"
#include "screen/text_screen.h"
#include "store/entry_store.h"

struct Program {
  explicit Program(Pc& machine, const StoreData& data = BuiltInStore())
      : pc(machine), store(data), screen(machine), input(machine), browser(machine, store, screen, input) {}

  // The start order up to the browser: console driver, printer device, screen detection, panels, line input.
  void Start() {
    pc.Console().Start();
    browser.OpenPrinterDevice();
    screen.DetectScreen();
    screen.StartPanels();
    input.InitLineInput();
  }

  // The whole run: the start order, then the browser; quitting from anywhere ends through the PC.
  // startEntry: the entry to open on, the menu closed; 0 for the start as always.
  [[noreturn]] void Run(uint16_t startEntry = 0) {
    Start();
    browser.StartEntry = startEntry;
    browser.Startup();
    browser.CommandLoop();
    browser.Shutdown();
    pc.Exit(0);
  }

  Pc& pc;
  EntryStore store;
  TextScreen screen;
  LineInput input;
  Browser browser;
};
