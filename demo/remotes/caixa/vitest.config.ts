import { packageTestProject } from '../../../vitest.base.ts';

export default packageTestProject('caixa');
