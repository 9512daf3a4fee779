// Hands the process's arguments to gameMain, whose result becomes the exit code.
int gameMain(int argc, char** argv);

int main(int argc, char** argv) { return gameMain(argc, argv); }
