int gameMain(int, char**) { return 0; }
