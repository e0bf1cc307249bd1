// rsetup: enter the student's name and clear the student record.
int main() { return 0; }
