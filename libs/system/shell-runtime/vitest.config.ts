import { packageTestProject } from '../../../vitest.base.ts';

export default packageTestProject('shell-runtime', 'node');
