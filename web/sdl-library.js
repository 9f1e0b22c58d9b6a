// The page's library functions SDL2 calls when it is built outside emscripten's own ports, where nothing asks the
// linker to keep them: one function of ours that depends on them, kept by name.
mergeInto(LibraryManager.library, {
  kelvo_keep_sdl_functions__deps: ['$autoResumeAudioContext', '$dynCall'],
  kelvo_keep_sdl_functions: function () {},
});
