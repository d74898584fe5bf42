import { statSync } from 'node:fs';
import { relative } from 'node:path';

import { BaseSequencer, type TestSpecification } from 'vitest/node';

/**
 * Splits the files among shards by their size instead of a hash of their names, so that shards running side by
 * side end closer together: largest first, each file goes to the shard with the fewest bytes so far. The size is a
 * rough stand-in for a file's time, but it is the same for every shard of a run; Vitest's durations of the last
 * run are not (another run may rewrite them while the shards start), and a file must never fall between shards.
 */
export class BalancedSequencer extends BaseSequencer {
  override async shard(files: TestSpecification[]): Promise<TestSpecification[]> {
    const { index, count } = this.ctx.config.shard!;
    const order = files
      .map((spec) => ({ spec, size: statSync(spec.moduleId).size, name: relative(this.ctx.config.root, spec.moduleId) }))
      .sort((a, b) => b.size - a.size || (a.name < b.name ? -1 : 1));
    const loads = new Array<number>(count).fill(0);
    const mine: TestSpecification[] = [];
    for (const { spec, size } of order) {
      const lightest = loads.indexOf(Math.min(...loads));
      loads[lightest]! += size;
      if (lightest === index - 1) mine.push(spec);
    }
    return mine;
  }
}
