// One line per figure on standard output, for the summary table of `make bench`:
//   RATIO <name> <value> goal <goal>
// A figure meets its goal when value <= goal.
export function printRatio(name: string, value: number, goal: number): void {
  console.log(`RATIO ${name} ${Number(value.toFixed(3))} goal ${goal}`);
}
